// UdpSocket: one non-blocking IPv4 datagram socket bound to every local address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/net/Endpoint.h"
#include "platform/os/FileDescriptor.h"

namespace platform::net {

// Owns its descriptor (closed by Close or the destructor). Reads never block; sends go out at
// once or fail. Move-only.
class UdpSocket {
 public:
  // One received datagram: its length (the bytes kept are at most the buffer's size; truncated
  // tells that it was longer) and where it came from.
  struct Datagram {
    std::size_t size = 0;
    Endpoint source;
    bool truncated = false;
  };

  // Binds to `port` on every local address (0: a free port the system picks). With broadcast the
  // socket may also send to the broadcast address. nullopt when the port is taken or no socket
  // can be made; `error` then says why.
  static std::optional<UdpSocket> Open(std::uint16_t port, bool broadcast = false, std::string* error = nullptr);

  // The bound address and port (the address is 0: every local one).
  Endpoint LocalEndpoint() const;
  // Sends one datagram: the bytes sent, or -1.
  int SendTo(const Endpoint& to, std::span<const std::uint8_t> data);
  // The next waiting datagram, or nullopt when none waits or the read fails.
  std::optional<Datagram> ReceiveFrom(std::span<std::uint8_t> buffer);
  // Waits at most timeoutMs for a datagram; true when one waits.
  bool WaitReadable(int timeoutMs) const;
  void Close() { m_fd.Close(); }

 private:
  explicit UdpSocket(int fd) : m_fd(fd) {}
  os::FileDescriptor m_fd;
};

}  // namespace platform::net

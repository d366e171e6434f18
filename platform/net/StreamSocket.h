// StreamSocket: one connected IPv4 stream socket (the race-server link).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/net/Endpoint.h"
#include "platform/os/FileDescriptor.h"

namespace platform::net {

// Owns its descriptor. Sends block until everything is handed to the system (a peer that is
// gone makes them fail, never raises a signal); reads never block. Move-only.
class StreamSocket {
 public:
  enum class ReadStatus : std::uint8_t {
    kData,        // size bytes were read
    kWouldBlock,  // nothing waits now
    kClosed,      // the peer ended the connection
    kFailed,      // the connection broke (reset, error)
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::kWouldBlock;
    std::size_t size = 0;
  };

  // Connects to the endpoint, waiting at most timeoutMs; nullopt when that fails (`error` says
  // why).
  static std::optional<StreamSocket> Connect(const Endpoint& to, int timeoutMs, std::string* error = nullptr);

  // Sends all bytes: the count sent, which is below data.size() only when the link failed.
  std::size_t Send(std::span<const std::uint8_t> data);
  // Reads what waits, at most buffer.size() bytes.
  ReadResult Receive(std::span<std::uint8_t> buffer);
  // Waits at most timeoutMs until something can be read (data, the end or an error).
  bool WaitReadable(int timeoutMs) const;
  // True when the peer has reset the connection; waiting data is left in place.
  bool WasReset();
  void Close() { m_fd.Close(); }

 private:
  explicit StreamSocket(int fd) : m_fd(fd) {}
  os::FileDescriptor m_fd;
};

}  // namespace platform::net

// UdpSocket over BSD datagram sockets.
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

// Sends and receives IPv4 datagrams on one bound socket. Endpoints stay in host byte order:
// ToSockaddr swaps on the way to the system, while LocalEndpoint and ReceiveFrom swap back. After
// Close the calls return their failure values without reaching the system.
sockaddr_in ToSockaddr(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  address.sin_addr.s_addr = htonl(endpoint.address);
  return address;
}

}  // namespace

std::optional<UdpSocket> UdpSocket::Open(std::uint16_t port, bool broadcast, std::string* error) {
  // Being non-blocking matters for SendTo, which passes no flag of its own against waiting.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  // The object owns the descriptor from here, so a failed option or bind closes it on return.
  UdpSocket socket(fd);
  const int on = 1;
  // Without this option the system refuses to send to a broadcast address.
  if (broadcast && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  const sockaddr_in address = ToSockaddr({kAnyAddress, port});
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (error) *error = "port " + std::to_string(port) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return socket;
}

Endpoint UdpSocket::LocalEndpoint() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (!m_fd.IsOpen() || ::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

int UdpSocket::SendTo(const Endpoint& to, std::span<const std::uint8_t> data) {
  if (!m_fd.IsOpen()) return -1;
  const sockaddr_in address = ToSockaddr(to);
  const ssize_t sent = ::sendto(m_fd.Get(), data.data(), data.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // 0 is a success, since a datagram may be empty; only -1 means failure.
  return sent < 0 ? -1 : static_cast<int>(sent);
}

std::optional<UdpSocket::Datagram> UdpSocket::ReceiveFrom(std::span<std::uint8_t> buffer) {
  if (!m_fd.IsOpen()) return std::nullopt;
  sockaddr_in source{};
  socklen_t length = sizeof source;
  // MSG_TRUNC makes the call report the datagram's real length even when it was cut.
  const ssize_t size = ::recvfrom(m_fd.Get(), buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&source), &length);
  // Size 0 is an empty datagram and is returned as one, not taken for an end as on a stream.
  if (size < 0) return std::nullopt;
  Datagram datagram;
  // A 1500-byte datagram read into 1024 bytes reports size 1500 here, so truncated is set and size
  // becomes 1024; the other 476 bytes are lost.
  datagram.truncated = static_cast<std::size_t>(size) > buffer.size();
  datagram.size = datagram.truncated ? buffer.size() : static_cast<std::size_t>(size);
  datagram.source = {ntohl(source.sin_addr.s_addr), ntohs(source.sin_port)};
  return datagram;
}

bool UdpSocket::WaitReadable(int timeoutMs) const {
  if (!m_fd.IsOpen()) return false;
  pollfd entry{m_fd.Get(), POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&entry, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  // An error event without POLLIN does not count as a waiting datagram.
  return rc > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace platform::net

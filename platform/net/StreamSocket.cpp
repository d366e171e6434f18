// StreamSocket over BSD stream sockets.
#include "platform/net/StreamSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

// Opens a stream connection within a time limit and moves bytes over it. Connect starts with a
// non-blocking socket so that PollOne can bound the wait, then makes it blocking again, which Send
// relies on to wait for room. Receive and WasReset ask for no waiting call by call instead.
// PollOne gives the events that came, or 0 on a timeout or a failed poll.
int PollOne(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  int rc;
  do {
    rc = ::poll(&entry, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0 ? entry.revents : 0;
}

// Finishes a non-blocking connect: 0, or the error it ended with.
int AwaitConnect(int fd, int timeoutMs) {
  // Any event ends the wait, an error included, so a refused connection goes on to SO_ERROR for
  // its real reason.
  if (PollOne(fd, POLLOUT, timeoutMs) == 0) return ETIMEDOUT;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

}  // namespace

std::optional<StreamSocket> StreamSocket::Connect(const Endpoint& to, int timeoutMs, std::string* error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  // From here the object owns the descriptor, so the failing returns below close it.
  StreamSocket socket(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(to.port);
  address.sin_addr.s_addr = htonl(to.address);
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  if (result == EINPROGRESS) result = AwaitConnect(fd, timeoutMs);
  // Clears O_NONBLOCK alone and keeps the other status flags.
  if (result == 0) result = ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? 0 : errno;
  if (result != 0) {
    if (error) *error = to.ToString() + ": " + std::strerror(result);
    return std::nullopt;
  }
  return socket;
}

std::size_t StreamSocket::Send(std::span<const std::uint8_t> data) {
  std::size_t sent = 0;
  while (m_fd.IsOpen() && sent < data.size()) {
    // The system may take only part: if 600 of 1000 bytes go, the next round offers the remaining
    // 400 from offset 600.
    const ssize_t n = ::send(m_fd.Get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  return sent;
}

StreamSocket::ReadResult StreamSocket::Receive(std::span<std::uint8_t> buffer) {
  if (!m_fd.IsOpen()) return {ReadStatus::kFailed, 0};
  // A read into no space could return 0, which below means that the peer closed.
  if (buffer.empty()) return {ReadStatus::kWouldBlock, 0};
  ssize_t n;
  do {
    n = ::recv(m_fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n > 0) return {ReadStatus::kData, static_cast<std::size_t>(n)};
  if (n == 0) return {ReadStatus::kClosed, 0};
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadStatus::kWouldBlock, 0};
  return {ReadStatus::kFailed, 0};
}

bool StreamSocket::WaitReadable(int timeoutMs) const {
  // Errors and hang-ups count as readable too, so the caller goes on to Receive and learns of them
  // there.
  return m_fd.IsOpen() && PollOne(m_fd.Get(), POLLIN, timeoutMs) != 0;
}

bool StreamSocket::WasReset() {
  if (!m_fd.IsOpen()) return false;
  std::uint8_t byte = 0;
  const ssize_t n = ::recv(m_fd.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n < 0 && errno == ECONNRESET;
}

}  // namespace platform::net

// LobbyChannel over AF_UNIX SOCK_SEQPACKET sockets: message boundaries are kept by the system,
// and each side checks with the socket's peer credentials that the other runs as the same user.
#include "platform/dplay/detail/LobbyChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace platform::dplay::detail {

namespace {

// Sets up and checks both ends of a lobby connection, then carries records as one kind byte
// followed by the payload. The launcher calls Listen, then Accept on the descriptor it got; the
// started program calls Connect with the same path. Both ends compare the peer's user with their
// own before a channel is handed out, and Accept also compares the process id. After that Send and
// Receive work alike on either end.
bool FillAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  // The size must stay below the array's, which leaves a byte for the terminating null copied
  // below.
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::optional<ucred> PeerOf(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return std::nullopt;
  return peer;
}

bool PeerIsThisUser(int fd) {
  const std::optional<ucred> peer = PeerOf(fd);
  if (!peer) return false;
  if (peer->uid == ::getuid()) return true;
  Log("lobby", "a lobby connection from user %u was refused", static_cast<unsigned>(peer->uid));
  return false;
}

}  // namespace

int LobbyChannel::Listen(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  // Masking 0177 leaves the new socket file at 0600. The mask belongs to the whole process, so it
  // is put back right after bind.
  const mode_t previous = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(previous);
  if (!bound || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<LobbyChannel> LobbyChannel::Accept(int listenFd, pid_t peer, bool* tookOne) {
  // The listening socket is non-blocking, so this returns at once when nobody waits. A refused
  // connection also gives nullopt, but with *tookOne true.
  const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  *tookOne = fd >= 0;
  if (fd < 0) return std::nullopt;
  // The channel owns the descriptor from here on, so each refusal below closes it by returning.
  LobbyChannel channel(fd);
  if (!PeerIsThisUser(fd)) return std::nullopt;
  const std::optional<ucred> credentials = PeerOf(fd);
  if (!credentials || credentials->pid != peer) {
    Log("lobby", "a lobby connection from process %d, not the started program, was refused",
        credentials ? static_cast<int>(credentials->pid) : -1);
    return std::nullopt;
  }
  return channel;
}

std::optional<LobbyChannel> LobbyChannel::Connect(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) return std::nullopt;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  LobbyChannel channel(fd);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
  if (!PeerIsThisUser(fd)) return std::nullopt;
  return channel;
}

bool LobbyChannel::Send(RecordKind kind, std::span<const std::uint8_t> payload) {
  if (!m_fd.IsOpen() || payload.size() + 1 > kMaxRecord) return false;
  std::vector<std::uint8_t> record;
  record.reserve(payload.size() + 1);
  record.push_back(static_cast<std::uint8_t>(kind));
  record.insert(record.end(), payload.begin(), payload.end());
  ssize_t sent;
  do {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end the
    // program.
    sent = ::send(m_fd.Get(), record.data(), record.size(), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(record.size());
}

LobbyChannel::ReadStatus LobbyChannel::Receive(Record* out, int timeoutMs) {
  if (!m_fd.IsOpen()) return ReadStatus::kClosed;
  pollfd entry{m_fd.Get(), POLLIN, 0};
  if (::poll(&entry, 1, timeoutMs) <= 0) return ReadStatus::kNothing;
  std::vector<std::uint8_t> buffer(kMaxRecord);
  ssize_t size;
  do {
    // MSG_TRUNC returns the record's real length, so one of 70000 bytes shows as larger than the
    // buffer and is refused below instead of being cut.
    size = ::recv(m_fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
  } while (size < 0 && errno == EINTR);
  if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadStatus::kNothing;
  // The size tests come first so that buffer[0] is looked at only when a byte arrived. A size of
  // 0, the peer's hang-up, fails here too and closes without a log line.
  const bool wellFormed = size >= 1 && static_cast<std::size_t>(size) <= buffer.size() &&
                          (buffer[0] == static_cast<std::uint8_t>(RecordKind::kSettings) ||
                           buffer[0] == static_cast<std::uint8_t>(RecordKind::kMessage));
  if (!wellFormed) {
    if (size > 0) Log("lobby", "a malformed lobby record closed the channel");
    Close();
    return ReadStatus::kClosed;
  }
  out->kind = static_cast<RecordKind>(buffer[0]);
  out->payload.assign(buffer.begin() + 1, buffer.begin() + size);
  return ReadStatus::kRecord;
}

}  // namespace platform::dplay::detail

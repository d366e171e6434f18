// LobbyChannel: one connection between a lobby launcher and the program it started, over a
// Unix-domain packet socket, carrying whole records. Private to platform/dplay.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/FileDescriptor.h"

namespace platform::dplay::detail {

enum class RecordKind : std::uint8_t {
  kSettings = 1,  // launcher to program: the connection settings
  kMessage = 2,   // either way: a lobby message
};

struct Record {
  RecordKind kind = RecordKind::kMessage;
  std::vector<std::uint8_t> payload;
};

// Owns its descriptor. Records are at most kMaxRecord bytes; reads never block beyond their
// time-out.
class LobbyChannel {
 public:
  static constexpr std::size_t kMaxRecord = 65536;

  enum class ReadStatus : std::uint8_t { kRecord, kNothing, kClosed };

  // Listens on `path` (an old socket file there is replaced), mode 0600. -1 when it cannot.
  static int Listen(const std::string& path);
  // Takes one waiting connection of a listening socket (`*tookOne` says whether one waited) and
  // keeps it if it comes from this user's process `peer`, the started program; any other
  // process's connection is refused and closed.
  static std::optional<LobbyChannel> Accept(int listenFd, pid_t peer, bool* tookOne);
  // Connects to a launcher's socket, if its owner is this user.
  static std::optional<LobbyChannel> Connect(const std::string& path);

  [[nodiscard]] bool Send(RecordKind kind, std::span<const std::uint8_t> payload);
  // One record, waiting at most timeoutMs (0: only what is there). kClosed once the other side
  // is gone; a malformed record closes the channel too.
  ReadStatus Receive(Record* out, int timeoutMs = 0);
  int Fd() const { return m_fd.Get(); }
  void Close() { m_fd.Close(); }

 private:
  explicit LobbyChannel(int fd) : m_fd(fd) {}
  os::FileDescriptor m_fd;
};

}  // namespace platform::dplay::detail

// LobbyLauncher: the launcher's side of the lobby: starting a registered program with its
// connection settings, lobby messages both ways, and the notice that the program ended.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dplay/ApplicationRegistry.h"
#include "platform/dplay/ConnectionSettings.h"

namespace platform::dplay {

namespace detail {
struct LaunchedProgram;
}

// A message from a started program: its own bytes, or the system notice that it ended (sent
// once, after every message it sent before).
struct LobbyMessage {
  enum class Kind : std::uint8_t { kStandard, kAppTerminated };
  Kind kind = Kind::kStandard;
  std::vector<std::uint8_t> data;
};

// Each start gets a socket of its own in the user's runtime folder, named to the program in
// LobbyClient::kSocketVariable; the program's connection is accepted when the launcher next
// looks (ReceiveMessage, SendMessage) and only from the started process itself. The launcher never waits
// for a program: it reaps it once it has ended. Programs outlive a launcher that goes away.
class LobbyLauncher {
 public:
  LobbyLauncher();
  explicit LobbyLauncher(ApplicationRegistry registry);
  ~LobbyLauncher();
  LobbyLauncher(const LobbyLauncher&) = delete;
  LobbyLauncher& operator=(const LobbyLauncher&) = delete;

  // Starts the program registered under `application` (Path/File with the words of CommandLine
  // as arguments, in CurrentDirectory when given) and keeps the settings for it. Its id through
  // appId; kUnknownApplication, or kCannotStart with `error` saying why.
  [[nodiscard]] Result RunApplication(const Guid& application, const ConnectionSettings& settings, std::uint32_t* appId,
                                      std::string* error = nullptr);
  // The program's next message, or nullopt when none waits (or the id is unknown).
  std::optional<LobbyMessage> ReceiveMessage(std::uint32_t appId);
  // kNotLobbied until the program has connected, kSessionLost once it is gone.
  Result SendMessage(std::uint32_t appId, std::span<const std::uint8_t> bytes);
  // Waits at most timeoutMs until a program connects, sends or ends; true then.
  bool Wait(int timeoutMs);
  // What Wait polls (readable when a program connects, sends or ends), for a caller's own poll
  // loop, which then drains each program's messages with ReceiveMessage.
  std::vector<int> Descriptors() const;
  // The started program's process id.
  std::optional<pid_t> ProcessId(std::uint32_t appId) const;

 private:
  detail::LaunchedProgram* Find(std::uint32_t appId);
  // Accepts the program's connection, reads what it sent and notes its end.
  void Pump(detail::LaunchedProgram& program);

  ApplicationRegistry m_registry;
  std::map<std::uint32_t, std::unique_ptr<detail::LaunchedProgram>> m_programs;
  std::uint32_t m_nextId = 1;
};

}  // namespace platform::dplay

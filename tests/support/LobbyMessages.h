// LobbyMessages: waiting, as a lobby launcher, for what a started program sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/dplay/LobbyLauncher.h"

namespace test_support {

// The program's next lobby message; the launcher keeps serving (accepting, reading) while it
// waits. nullopt after `seconds`.
inline std::optional<platform::dplay::LobbyMessage> NextLobbyMessage(platform::dplay::LobbyLauncher& launcher,
                                                                     std::uint32_t app, int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto message = launcher.ReceiveMessage(app)) return message;
    launcher.Wait(100);
  }
  return std::nullopt;
}

}  // namespace test_support

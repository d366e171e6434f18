// LobbyMessages: waiting, as a lobby launcher, for what a started program sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/dplay/LobbyLauncher.h"
#include "tests/support/WaitUntil.h"

namespace test_support {

// The program's next lobby message; the launcher keeps serving (accepting, reading) while it
// waits. nullopt after `seconds`.
inline std::optional<platform::dplay::LobbyMessage> NextLobbyMessage(platform::dplay::LobbyLauncher& launcher,
                                                                     std::uint32_t app, int seconds = 60) {
  std::optional<platform::dplay::LobbyMessage> message;
  WaitUntil(
      [&] {
        if ((message = launcher.ReceiveMessage(app))) return true;
        launcher.Wait(100);
        return false;
      },
      std::chrono::seconds(seconds));
  return message;
}

}  // namespace test_support

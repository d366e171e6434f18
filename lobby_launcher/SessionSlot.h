// SessionSlot: one of a component's five launches: the parameters it was started with, the
// program's lobby, the last kind of message relayed and the pairs added to its messages.
#pragma once

#include <cstdint>
#include <memory>

#include "lobby_launcher/LaunchParameters.h"
#include "network/CNetMsg.h"
#include "platform/dplay/LobbyLauncher.h"

namespace harbrix {

struct SessionSlot {
  LaunchParameters parameters;
  std::uint32_t appId = 0;    // the lobby's id of the started program
  std::int32_t lastKind = 0;  // 0 none, 1 game started, 2 race started, 3 race finished
  CNetMsg pairs;              // the CONCAT_ pairs of the launch
  // The slot is busy while it holds its lobby, from its preparation until its program ends or
  // the component goes.
  std::unique_ptr<platform::dplay::LobbyLauncher> lobby;

  bool Busy() const { return lobby != nullptr; }
};

}  // namespace harbrix

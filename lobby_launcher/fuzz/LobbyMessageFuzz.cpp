// Fuzz target: a game's lobby message of any bytes and size, read, turned into the body of a
// message to the platform's server with the launch's pairs, framed and dumped for the trace.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lobby_launcher/LobbyFrame.h"
#include "lobby_launcher/LobbyRelay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<harbrix::GameMessage> message = harbrix::ReadGameMessage({data, size});
  if (!message) return 0;
  CNetMsg launchPairs;
  launchPairs.Set("PLAYERNAME", "Racer1");
  const std::string body =
      message->kind ? harbrix::RelayBody(*message->kind, message->text, launchPairs) : message->text;
  const std::optional<std::vector<std::uint8_t>> frame =
      harbrix::BuildFrame("Launcher", message->kind ? "PLATFORM" : message->destination, 0, 0xFFFFFFFF, body);
  if (frame) (void)harbrix::HeaderDump(*frame);
  return 0;
}

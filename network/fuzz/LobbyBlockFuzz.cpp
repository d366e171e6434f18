// Fuzz target for the lobby launcher's block: reading never reads past the block, and the game
// engine takes any block it reads.
#include <cstdint>

#include "network/CDPlayQRNEngine.h"
#include "network/LobbyLauncherBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<LobbyLauncherBlock> block = LobbyLauncherBlock::Read({data, size});
  if (block) {
    CDPlayQRNEngine engine;
    engine.ApplyLobbyLauncherBlock(*block);
  }
  return 0;
}

// GameCheck: whether GUIDGAME names a program the lobby launcher may start: one of the game's own
// applications, registered with a regular executable file.
#pragma once

#include <string>

#include "platform/guid/Guid.h"
#include "platform/registry/RegistryStore.h"

namespace harbrix {

struct GameCheckResult {
  bool allowed = false;
  std::string executable;  // Path + File when registered
  std::string traceText;   // why not, for the trace; empty when allowed
};

// Looks the application up among the registered programs (the first whose "Guid" matches).
GameCheckResult CheckGameGuid(const platform::Guid& game, const platform::registry::RegistryStore& store);

}  // namespace harbrix

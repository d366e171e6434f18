// RaceEngineLink: the installed game engine of the session's network commands.
#include "race/network/RaceEngineLink.h"

namespace race {
namespace {

RaceEngineLink* g_engine = nullptr;

}  // namespace

void InstallEngineLink(RaceEngineLink* link) { g_engine = link; }
RaceEngineLink* GetEngineLink() { return g_engine; }

}  // namespace race

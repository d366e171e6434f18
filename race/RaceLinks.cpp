// RaceLinks: the installed archive link, front-end link and network transport of the race subsystem.
#include "race/RaceArchiveLink.h"
#include "race/RaceFrontEndLink.h"
#include "race/RacePublic.h"

namespace race {
namespace {

RaceArchiveLink* g_archive = nullptr;
RacePlayLink* g_play = nullptr;
FrontEndLink* g_frontEnd = nullptr;

}  // namespace

void InstallArchiveLink(RaceArchiveLink* link) { g_archive = link; }
RaceArchiveLink* GetArchiveLink() { return g_archive; }
void InstallPlayLink(RacePlayLink* link) { g_play = link; }
RacePlayLink* GetPlayLink() { return g_play; }
void InstallFrontEndLink(FrontEndLink* link) { g_frontEnd = link; }
FrontEndLink* GetFrontEndLink() { return g_frontEnd; }

}  // namespace race

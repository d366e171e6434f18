// RaceLinks: the installed archive link and front-end link of the race subsystem.
#include "race/RaceArchiveLink.h"
#include "race/RaceFrontEndLink.h"

namespace race {
namespace {

RaceArchiveLink* g_archive = nullptr;
FrontEndLink* g_frontEnd = nullptr;

}  // namespace

void InstallArchiveLink(RaceArchiveLink* link) { g_archive = link; }
RaceArchiveLink* GetArchiveLink() { return g_archive; }
void InstallFrontEndLink(FrontEndLink* link) { g_frontEnd = link; }
FrontEndLink* GetFrontEndLink() { return g_frontEnd; }

}  // namespace race

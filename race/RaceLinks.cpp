// RaceLinks: the installed archive link and play side of the race subsystem.
#include "race/RaceArchiveLink.h"
#include "race/RacePublic.h"

namespace race {
namespace {

RaceArchiveLink* g_archive = nullptr;
RacePlayLink* g_play = nullptr;

}  // namespace

void InstallArchiveLink(RaceArchiveLink* link) { g_archive = link; }
RaceArchiveLink* GetArchiveLink() { return g_archive; }
void InstallPlayLink(RacePlayLink* link) { g_play = link; }
RacePlayLink* GetPlayLink() { return g_play; }

}  // namespace race

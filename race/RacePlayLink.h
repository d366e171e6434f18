// RacePlayLink: the race subsystem's play side, which a later change builds: the session's boats
// (added from their composites, placed on the start), the racing-rules referee, the session's
// network commands and its per-frame step. The session and the game engine reach it through here
// and skip every call while none is installed. Global state: the installed link (never owned
// here).
#pragma once

#include <cstdint>

class CObjQRN;
class CPartie;

namespace race {

class RacePlayLink {
 public:
  virtual ~RacePlayLink() = default;
  // Loads the boat composite of the kind in flags (with the level bits) for the boat index; the
  // boat it added, or null.
  virtual CObjQRN* AddBoat(CPartie& session, std::uint32_t flags, int index) = 0;
  // Puts the boat on its start position.
  virtual void PlaceBoatOnStart(CObjQRN* boat) = 0;
  // The session's per-frame step (resends, race time, collision exclusion).
  virtual void Tick(CPartie& session) = 0;
  // Sends the session's network command to a player (0 all); the transport's result.
  virtual int SendNetMessage(CPartie& session, int to, int command, int argument) = 0;
  // The referee: started with the race clock, stopped with a reset; its match-race flag follows
  // the race mode and its arcade flag the level.
  virtual void StartRules() = 0;
  virtual void StopRules() = 0;
  virtual void SetMatchRace(bool matchRace) = 0;
  virtual void SetArcade(bool arcade) = 0;
};

// Installs (null removes) the play side; the caller keeps it alive while installed.
void InstallPlayLink(RacePlayLink* link);
// The installed play side, or null.
RacePlayLink* GetPlayLink();

}  // namespace race

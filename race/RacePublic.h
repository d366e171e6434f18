// RacePublic: the part of the race subsystem not built yet, as the race session (CPartie) and
// app/ reach it: the session's play side (boats, their start places, the race start, per-frame
// step). This interface is temporary: the change that builds it deletes it with its SEAM marks.
// Global state: the installed play side (never owned here).
#pragma once

#include <cstdint>

class CBateau;
class CObjQRN;
class CPartie;

namespace race {

// The race session's play side. Implementations must not throw.
class RacePlayLink {
 public:
  virtual ~RacePlayLink() = default;
  // Loads the boat composite of the kind in flags (with the level bits) for the boat index; the
  // boat it added, or null.
  virtual CObjQRN* AddBoat(CPartie& session, std::uint32_t flags, int index) = 0;
  // The session's player boat; null without one (borrowed).
  virtual CBateau* GetPlayerBoat(CPartie& session) = 0;
  // The session's per-frame step (resends, race time, collision exclusion).
  virtual void Tick(CPartie& session) = 0;
  // Puts a boat on its start position (nothing for null or a capsized boat).
  virtual void PlaceBoatOnStart(CPartie& session, CBateau* boat) = 0;
  // Starts (or stops) the race: the race-started flag with everything it begins.
  virtual void SetRaceStarted(CPartie& session, bool started) = 0;
  // Ends the running fly-by: the fly-by object released, camera 0, sheets trimmed on every boat,
  // the site's music, console shown, the overlay's saved value and country flags back, radar
  // mode 1, race started, after-fly-by flag set.
  virtual void EndFlyBy(CPartie& session) = 0;
};

// Installs (null removes) the play side; the caller keeps it alive while installed.
void InstallPlayLink(RacePlayLink* link);
// The installed play side, or null.
RacePlayLink* GetPlayLink();

}  // namespace race

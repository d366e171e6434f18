// RacePublic: the part of the race subsystem not built yet, as the race session (CPartie) reaches
// it: the transport of the session's network commands. This interface is temporary: the change
// that builds it deletes it with its SEAM marks. Global state: the installed transport (never owned
// here).
#pragma once

#include <cstdint>

class CPartie;

namespace race {

// The transport of the race session's network commands. Implementations must not throw.
class RacePlayLink {
 public:
  virtual ~RacePlayLink() = default;
  // Sends the session's network command to a player (0 all); the transport's result.
  virtual int SendNetMessage(CPartie& session, std::uint32_t to, int command, std::intptr_t argument) = 0;
};

// Installs (null removes) the transport; the caller keeps it alive while installed.
void InstallPlayLink(RacePlayLink* link);
// The installed transport, or null.
RacePlayLink* GetPlayLink();

}  // namespace race

// BoatStates: one boat's record of the race session's boat states, as the host sends it and a
// joined player applies it.
#pragma once

#include <optional>

#include "race/network/SessionMessage.h"

class CBateau;

namespace race::net {

// The boat's player id, its frame's position (in its parent) and heading, its speed, the low byte
// of its rudder, its spinnaker manoeuvre state and its flags; nullopt for a boat without a frame.
std::optional<BoatStateRecord> BoatStateOf(CBateau& boat);

// Applies the record to the boat, elapsedMs old (forced before the race start). The local
// player's boat is never righted by a record: a boat out of the race stays out, and the host
// learns of it through the boat's state message. False when the boat took nothing (no frame, a
// non-finite value).
bool ApplyBoatState(CBateau& boat, const BoatStateRecord& record, int elapsedMs, bool force);

}  // namespace race::net

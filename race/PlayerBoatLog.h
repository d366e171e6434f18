// PlayerBoatLog: one log line with where the player's boat is and where it heads, for the moments a
// tester or a player's report needs to compare (the start signal, the in-race menu opened).
#pragma once

class CPartie;

namespace race {

// Logs "player boat <moment>: x X z Z heading H" (world metres, heading in radians); nothing
// without a player boat or its frame.
void LogPlayerBoat(CPartie& session, const char* moment);

}  // namespace race

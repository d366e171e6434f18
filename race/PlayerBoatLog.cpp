// PlayerBoatLog: the player's boat's place and heading in the log.
#include "race/PlayerBoatLog.h"

#include "engine3d/scene/CRepere.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "simulation/boat/CBateau.h"

namespace race {

void LogPlayerBoat(CPartie& session, const char* moment) {
  const CBateau* boat = session.GetPlayerBoat();
  // A missing boat and a boat without a frame both leave this null, so the one check below also
  // protects the heading read from the boat.
  CRepere* frame = boat != nullptr ? boat->GetBoatFrame() : nullptr;
  if (frame == nullptr) return;
  float x = 0.0f;
  float z = 0.0f;
  frame->GetPositionXZ(&x, &z);
  // The casts match the double that each %f conversion takes.
  platform::Log("race", "player boat %s: x %.2f z %.2f heading %.3f", moment, static_cast<double>(x),
                static_cast<double>(z), static_cast<double>(boat->GetHeading()));
}

}  // namespace race

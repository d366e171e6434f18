// CPartie: the race's boats: each loaded from its kind's composite in its level's base, and put on
// its start place.
#include <array>
#include <string>
#include <unordered_set>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "race/CPartie.h"
#include "race/RaceArchiveLink.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/course/CParcours.h"

namespace {

// The composite of each boat kind 1-12, behind its level's folder.
constexpr std::array<const char*, CPartie::kLastKind> kBoatComposites = {
    "melgePlayer.qrn", "corelPlayer.qrn", "acupPlayer.qrn", "melge.qrn",      "corel.qrn",      "acup.qrn",
    "melgeIA.qrn",     "corelIA.qrn",     "acupIA.qrn",     "melgeGhost.qrn", "corelGhost.qrn", "acupGhost.qrn",
};

const char* LevelFolder(std::uint32_t flags) {
  // Expert is tested first and wins if both level bits are set; with neither, the level is
  // Intermediate.
  if ((flags & CPartie::kExpert) != 0) return "Expert";
  if ((flags & CPartie::kArcade) != 0) return "Arcade";
  return "Intermediate";
}

// Resets the boat's behaviour of that class, when it has one.
void ResetBehaviour(CBateau& boat, const CNodClassRecord* record) {
  if (CBhv* behaviour = boat.FindBehaviour(record->classId)) behaviour->Reset();
}

}  // namespace

// LoadComposite reports only success, so the new boat is found by comparing the registry before
// and after the load. Flags 0x13 give kind 3 and the expert level, hence
// "Expert\Composite\acupPlayer.qrn"; kind 8 (class 2 + 6) picks "corelIA.qrn".
CBateau* CPartie::AddBoat(std::uint32_t flags, int index) {
  const std::uint32_t kind = flags & kKindMask;
  race::RaceArchiveLink* archive = race::GetArchiveLink();
  // The range check also guards the table index below: kind 0 would read entry -1, and 13 to 15
  // would read past the end.
  if (kind < 1 || kind > kLastKind || archive == nullptr) return nullptr;
  const std::string path = std::string(LevelFolder(flags)) + "\\Composite\\" + kBoatComposites[kind - 1];
  std::unordered_set<const CBateau*> before;
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) before.insert(CBateau::GetBoat(j));
  archive->SetVariantIndex(index);
  const int loaded = LoadComposite(path.c_str());
  // Put back before the result is looked at, so a failed load does not leave its variant to the
  // next composite.
  archive->SetVariantIndex(0);
  if (loaded == 0) return nullptr;
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    // The first boat not seen before is taken; a composite that loads but adds no boat ends in
    // null.
    if (before.count(boat) != 0) continue;
    boat->SetKindFlags(flags);
    boat->SetBoatIndex(index);
    return boat;
  }
  return nullptr;
}

void CPartie::PlaceBoatOnStart(CBateau* boat) {
  if (boat == nullptr || boat->IsCapsized()) return;
  CParcours* course = CParcours::GetCurrent();
  // Validate runs only for a course that is not valid yet; if it fails, the boat stays where it
  // is.
  if (course == nullptr || (!course->IsValid() && !course->Validate())) return;
  framework::CVect3 position;
  framework::CVect3 angles;
  course->GetStartPlacement(&position, &angles);
  boat->SetRudder(0, false);
  if (CRepere* frame = boat->GetBoatFrame()) {
    frame->SetPosition(position, framework::kWorldFrame, true);
    frame->SetAngles(angles.x, angles.y, angles.z, 0, true);
  }
  // Reset after the move, so the pilot and the rules feed start over with the boat already in its
  // new place. This happens even for a boat without a frame, which is not moved.
  ResetBehaviour(*boat, CBhvIA::ClassRecord());
  ResetBehaviour(*boat, CBhvISAFRule::ClassRecord());
}

// PilotLink: the computer pilot (CIAPilot) that a computer-steered boat's AI behaviour drives, as
// the AI code implements it, and the maker through which the AI code gives every new AI behaviour
// its pilot. Global state: the installed maker (simulation::Install<simulation::PilotMakerLink>,
// never owned here).
#pragma once

#include <memory>

class CBateau;

namespace simulation {

// One boat's pilot. Attach and Start may throw, and Update may throw, exceptions of the
// IAexception family (IAexception.h); the behaviour catches them.
class PilotLink {
 public:
  virtual ~PilotLink() = default;
  // Takes the boat (borrowed) and the four tuning values in the pilot's own order: the angle
  // margin (degrees), the start timing (seconds), the spinnaker margin (boat lengths) and a
  // fourth value no decision uses.
  virtual void Attach(CBateau* boat, int angleMargin, int startTiming, int spinnakerMargin, int parameter4) = 0;
  // Sets the pilot up for the race from the current course.
  virtual int Start() = 0;
  // One frame of thinking and steering; the frames done since the set-up.
  virtual int Update() = 0;
};

// Makes the pilot of each AI behaviour at its construction. Absent: AI behaviours have no pilot
// and their Start and Process answer false.
class PilotMakerLink {
 public:
  virtual ~PilotMakerLink() = default;
  virtual std::unique_ptr<PilotLink> MakePilot() = 0;
};

}  // namespace simulation

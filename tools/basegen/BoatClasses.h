// BoatClasses: the three boat classes of the generated tree ("melge", "corel", "acup"), their
// speed polars and tuning, and the boat each class's files hold, built in memory.
#pragma once

#include <span>
#include <string_view>

#include "framework/nod/NodRef.h"

class CBateau;

namespace basegen {

// A boat class: the prefix of its files, its hull length in metres, the top of its polar speeds
// in knots, its speed inertia and turn scale (heavier boats carry their way through a tack and
// turn on a tighter rudder), its spinnaker broach factor and its number of crew members.
struct BoatClass {
  std::string_view name;
  float length;
  float speedScale;
  float inertia;
  float turnScale;
  float broachFactor;
  int crewCount;
};

// "melge", "corel", "acup" (classes 1 to 3).
std::span<const BoatClass> BoatClasses();
// The class of that name; null when there is none.
const BoatClass* FindBoatClass(std::string_view name);
// The polar speed (knots) of the class at the true wind angle (radians, [0, 2pi], symmetric about
// pi) and wind speed (knots), in sail configuration 1 (genoa) or 2 (spinnaker): the class's top
// speed x (1 - e^(-wind/8)) x the configuration's shape, 0 head to wind and never negative between
// the points. The shapes put the best upwind VMG near 43 degrees and the best downwind VMG near
// 152 degrees.
float PolarSpeed(const BoatClass& boatClass, int config, float angle, float wind);

// A boat of the class as its files hold it, named after the class: the default tuning but for the
// class's inertia, turn scale and broach factor and a rudder drag coefficient of 0.15 (the
// default 0.5 costs a turning boat a tenth of its speed per second at 50 frames a second), the
// manoeuvre table, and two polars (configurations 1 and 2) with curves at 4, 6, 8, 10, 12, 16, 20
// and 25 kn sampled every 15 degrees from 0 to 2pi. Its VMG table is built.
NodRef<CBateau> MakeBoat(const BoatClass& boatClass);

}  // namespace basegen

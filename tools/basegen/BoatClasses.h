// BoatClasses: the three boat classes of the generated tree ("melge", "corel", "acup"), their
// speed polars and tuning, and the boat each class's files hold, built in memory.
#pragma once

#include <span>
#include <string_view>

#include "framework/nod/NodRef.h"

class CBateau;

namespace basegen {

// A boat class: the prefix of its files, its hull length in metres, the top of its polar speeds
// in knots, its speed inertia (heavier boats carry their way through a tack and take longer to
// get going), its turn scale (the larger, the wider its turning circle), its heel scale, its
// leeway scale, its spinnaker broach factor and its number of crew members.
struct BoatClass {
  std::string_view name;
  float length;
  float speedScale;
  float inertia;
  float turnScale;
  float heelScale;
  float leewayScale;
  float broachFactor;
  int crewCount;
};

// "melge", "corel", "acup" (classes 1 to 3).
std::span<const BoatClass> BoatClasses();
// The class of that name; null when there is none.
const BoatClass* FindBoatClass(std::string_view name);
// The polar speed (knots) of the class at the true wind angle (radians, [0, 2pi], symmetric about
// pi) and wind speed (knots), in sail configuration 1 (genoa) or 2 (spinnaker): the class's top
// speed x (1 - e^(-wind/8)) x the configuration's shape at that wind, 0 head to wind and never
// negative between the points. The shapes put the best upwind VMG near 45 degrees in light air,
// narrowing to 41 in a strong breeze, and the best downwind VMG near 149 degrees in light air,
// deepening to 157; the spinnaker beats the genoa by more than a tenth from 120 degrees down.
float PolarSpeed(const BoatClass& boatClass, int config, float angle, float wind);

// A boat of the class as its files hold it, named after the class: the default tuning but for the
// class's inertia, turn scale, heel scale, leeway scale and broach factor and a rudder drag
// coefficient of 0.05, the manoeuvre table, and two polars (configurations 1 and 2) with curves
// at 4, 6, 8, 10, 12, 16, 20 and 25 kn sampled every 5 degrees from 0 to 2pi. Its VMG table is
// built.
NodRef<CBateau> MakeBoat(const BoatClass& boatClass);

}  // namespace basegen

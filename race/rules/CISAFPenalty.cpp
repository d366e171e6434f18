// CISAFPenalty: the penalty turn, begun, stopped and tracked quarter by quarter.
#include "race/rules/CISAFPenalty.h"

#include "framework/math/CAngle.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFDataCache.h"

namespace {

// Measures how far a boat has turned since its penalty turn began and tells when the turn is
// complete. BeginTurn stores the starting heading and clears the count, and TrackTurn compares the
// present heading with it frame by frame. After StopTurn, TrackTurn returns false until BeginTurn
// is called again.
constexpr float kQuarter = framework::kTwoPi / 4.0f;
constexpr int kQuadrants = 4;
// Quarters past which one turn, or two, is complete (either direction).
constexpr int kOneTurnAbove = 3;
// The limits are uneven because counting starts at the edge of quadrant 0. Upwards, 360 degrees is
// the fourth crossing, +4; downwards, the slightest turn already enters quadrant 3 and gives -1,
// so one full turn is -5 and two are -9.
constexpr int kOneTurnBelow = -4;
constexpr int kTwoTurnsAbove = 7;
constexpr int kTwoTurnsBelow = -8;

int QuadrantOf(float angle) {
  if (angle < kQuarter) return 0;
  if (angle < 2.0f * kQuarter) return 1;
  if (angle < 3.0f * kQuarter) return 2;
  return 3;
}

}  // namespace

void CISAFPenalty::BeginTurn() {
  float heading = 0.0f;
  // When no heading can be had, startHeading keeps its earlier value.
  if (owner != nullptr && owner->GetFrameHeading(&heading) && framework::CAngle::Normalize(heading)) {
    startHeading = heading;
  }
  turning = true;
  turnStart = static_cast<std::uint32_t>(framework::TheGameClock().GameTime);
  quarterCount = 0;
  lastQuadrant = 0;
}

void CISAFPenalty::StopTurn() {
  turning = false;
  turnStart = 0;
}

bool CISAFPenalty::TrackTurn() {
  float heading = 0.0f;
  if (!IsTurnPenalty() || !turning || owner == nullptr || !owner->GetFrameHeading(&heading)) return false;
  if (!framework::CAngle::Normalize(heading)) return false;
  float x = startHeading - heading;
  if (!framework::CAngle::Normalize(x)) return false;
  const int quadrant = QuadrantOf(x);
  if (quadrant == (lastQuadrant + 1) % kQuadrants) {
    ++quarterCount;
  } else if (lastQuadrant == (quadrant + 1) % kQuadrants) {
    --quarterCount;
  }
  // A jump of two quadrants in one frame counts nothing, yet the new quadrant becomes the base for
  // the next frame.
  lastQuadrant = quadrant;
  if (kind == kOneTurn) return quarterCount > kOneTurnAbove || quarterCount < kOneTurnBelow;
  return quarterCount > kTwoTurnsAbove || quarterCount < kTwoTurnsBelow;
}

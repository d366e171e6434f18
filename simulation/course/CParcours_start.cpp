// CParcours: the start: the boats' start placement, the heading into the wind, the start clock and
// its final minute.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine3d/scene/CRepere.h"
#include "framework/math/RandomRange.h"
#include "framework/objects/CMsg.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "simulation/weather/CMeteoView.h"

using framework::CVect3;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
// Boat lengths behind the line along its normal with two boats: in a race, in a time trial.
constexpr float kBehindInRace = 1.5f;
constexpr float kBehindInTimeTrial = 2.5f;
// The fleet's rows lie this many half lengths behind the line at first; every kTriesPerRow
// crowded tries allow one row more (and, without a countdown, one lateral step more).
constexpr int kFirstRow = 6;
constexpr int kFirstLastRow = 7;
constexpr int kTriesPerRow = 20;
// The most half lengths a boat is put aside from the line's middle.
constexpr float kMaxLateralSteps = 1.0e6f;
// After this many candidates the last one is taken, crowded or not.
constexpr int kMaxCandidates = 2000;
// Boats must lie farther apart than this many lengths.
constexpr float kClearLengths = 2.0f;
// The fleet's headings: 20 degrees either side of head to wind, with up to 5 degrees of jitter.
constexpr float kOffWindDegrees = 20.0f;
constexpr float kJitterDegrees = 5.0f;
// RandomInt(0, 9) above this picks the first end (two boats) or the other side (fleet).
constexpr unsigned kCoinMiddle = 4;
constexpr unsigned kCoinTop = 9;

// A signed draw in [low, high] from the project's stream.
int RandomSigned(int low, int high) {
  return static_cast<int>(framework::RandomInt(static_cast<unsigned>(low), static_cast<unsigned>(high)));
}

CVect3 WorldPositionOf(framework::FrameLink* frame) {
  CVect3 p;
  frame->GetPosition(&p, framework::kWorldFrame);
  return p;
}

// True when every boat of the registry that has a frame lies farther than `distance` from c.
bool IsClear(const CVect3& c, float distance) {
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    framework::FrameLink* frame = CBateau::GetBoat(i)->GetFrame();
    if (frame != nullptr && (WorldPositionOf(frame) - c).LengthSquared() <= distance * distance) return false;
  }
  return true;
}

}  // namespace

float CParcours::ReferenceBoatLength() {
  simulation::RulesLink* rules = simulation::Find<simulation::RulesLink>();
  const float length = rules != nullptr ? rules->GetReferenceBoatLength() : kDefaultBoatLength;
  // A boat without a box gives 0, which would make the fleet's spacing divide by zero.
  return length > 0.0f && std::isfinite(length) ? length : kDefaultBoatLength;
}

float CParcours::WindDirectionAt(float x, float z, float fallback) {
  if (CMeteoView* view = CMeteoView::GetWindView()) {
    float direction = 0.0f;
    float speed = 0.0f;
    view->GetWindAt(x, z, &direction, &speed);
    return direction;
  }
  // Whoever answers writes the base wind's direction into x; NaN marks an answer not given.
  CVect3 answer(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
  SendMsg(nullptr, EMSG_BASE_WIND, 0, reinterpret_cast<std::intptr_t>(&answer));
  return std::isfinite(answer.x) ? answer.x : fallback;
}

float CParcours::GetWindHeadingAt(const CVect3* position) {
  return kPi - WindDirectionAt(position->x, position->z, 0.0f);
}

void CParcours::GetStartPlacement(CVect3* position, CVect3* angles) {
  if (position != nullptr) *position = CVect3();
  if (angles != nullptr) *angles = CVect3();
  if (m_startEnd0 == nullptr || m_startEnd1 == nullptr) return;
  const CVect3 s0 = m_startEnd0->GetPosition();
  const CVect3 s1 = m_startEnd1->GetPosition();
  const CVect3 line = s1 - s0;
  const float length = std::sqrt(line.LengthSquared());
  const CVect3 d = length != 0.0f ? line * (1.0f / length) : line;
  const CVect3 n(-d.z, 0.0f, d.x);
  const CVect3 mid = (s0 + s1) * 0.5f;
  const float boatLength = ReferenceBoatLength();
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  const auto session = race != nullptr ? race->GetSessionState() : std::nullopt;
  const float behind = session && session->kind == kTimeTrial ? kBehindInTimeTrial : kBehindInRace;
  if (CBateau::GetBoatCount() == 2) {
    PlaceAtLineEnd(mid, d, n, boatLength, behind, position, angles);
  } else {
    PlaceInFleet(mid, d, n, length, boatLength, position, angles);
  }
}

void CParcours::PlaceAtLineEnd(const CVect3& mid, const CVect3& d, const CVect3& n, float boatLength, float behind,
                               CVect3* position, CVect3* angles) {
  bool firstEnd = false;
  if (m_placementCounter != 0) {
    // The other end from boat 0's.
    framework::FrameLink* frame = CBateau::GetBoat(0)->GetFrame();
    firstEnd = frame != nullptr && DotProduct(WorldPositionOf(frame) - mid, d) >= 0.0f;
  } else {
    firstEnd = framework::RandomInt(0, kCoinTop) > kCoinMiddle;
  }
  ++m_placementCounter;
  if (position == nullptr) return;
  const CVect3 off = n * (boatLength * behind);
  const CEltParcours* end = firstEnd ? m_startEnd0 : m_startEnd1;
  const float outward = firstEnd ? -0.5f : 0.5f;
  *position = end->GetPosition() + d * (boatLength * outward) + off;
  const float heading = GetWindHeadingAt(position) + (firstEnd ? -kHalfPi : kHalfPi);
  if (angles != nullptr) *angles = CVect3(0.0f, heading, 0.0f);
}

void CParcours::PlaceInFleet(const CVect3& mid, const CVect3& d, const CVect3& n, float lineLength, float boatLength,
                             CVect3* position, CVect3* angles) {
  const float half = boatLength / 2.0f;
  // Whole half lengths in the whole metres of half the line, bounded so that a tiny length or a
  // huge line cannot overflow the count.
  const float steps = std::trunc(std::trunc(lineLength / 2.0f) / half);
  int lateralMax = std::isfinite(steps) ? static_cast<int>(std::min(steps, kMaxLateralSteps)) : 0;
  int lastRow = kFirstLastRow;
  int tries = 0;
  CVect3 c;
  for (int candidate = 0; candidate < kMaxCandidates; ++candidate) {
    const int lateral = RandomSigned(-lateralMax, lateralMax);
    const int row = RandomSigned(kFirstRow, lastRow);
    c = mid + d * (half * static_cast<float>(lateral)) + n * (half * static_cast<float>(row));
    if (IsClear(c, kClearLengths * boatLength)) break;
    if (++tries == kTriesPerRow) {
      ++lastRow;
      if (m_noCountdown == 0) ++lateralMax;
      tries = 0;
    }
  }
  if (angles != nullptr) {
    const float direction = WindDirectionAt(c.x, c.z, 0.0f);
    const float jitter = framework::RandomFloat(-kJitterDegrees, kJitterDegrees);
    const bool leftOfWind = framework::RandomInt(0, kCoinTop) <= kCoinMiddle;
    const float off = leftOfWind ? jitter - kOffWindDegrees : jitter + kOffWindDegrees;
    *angles = CVect3(0.0f, kPi - direction + off * kRadiansPerDegree, 0.0f);
  }
  if (position != nullptr) *position = c;
}

void CParcours::CheckStart() {
  if (m_started != 0) return;
  if (m_startSequenceTime == kUnset) m_startSequenceTime = framework::TheGameClock().GameTime;
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  const auto session = race != nullptr ? race->GetSessionState() : std::nullopt;
  if (session && static_cast<float>(m_startDelay) - session->elapsedRaceTime <= 0.0f) {
    SetStarted(true);
    m_placementCounter = 0;
  }
}

void CParcours::SetStarted(bool started) {
  m_started = started ? 1 : 0;
  m_nextPlace = 1;
  m_placementCounter = 0;
  if (!started) m_startSequenceTime = kUnset;
}

bool CParcours::IsInFinalMinute() const {
  if (m_startDelay < kFinalMinute) return true;
  const std::uint32_t end = static_cast<std::uint32_t>(m_startSequenceTime) + static_cast<std::uint32_t>(m_startDelay);
  const auto now = static_cast<std::uint32_t>(framework::TheGameClock().GameTime);
  return end >= now && end - now < static_cast<std::uint32_t>(kFinalMinute);
}

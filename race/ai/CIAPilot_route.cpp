// CIAPilot: the sailing angles from the polars, the racing route of a leg with its tack choice,
// laylines and mark rounding, the following of the waypoints with the helm, and the spinnaker.
#include <algorithm>
#include <cmath>

#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// Waypoints are reached within a quarter length, or within two once passed.
constexpr float kReachedNear = 0.25f;
constexpr float kReachedPassed = 2.0f;
// The helm turns at most 60 degrees either way; so does a penalty turn's offset.
constexpr float kHelmLimit = 1.0471976f;
constexpr double kWholeDegreeSlack = 1e-4;
// A boat falling off from closer to the wind than close-hauled aims this much (radians) past it.
constexpr float kFallOffPast = 2.0f * kDegree;
// Under this speed (knots) a boat head to wind has stopped.
constexpr float kStalledSpeed = 1.5f;
// A stalled boat falls off at this helm (radians): hard over, the rudder's drag holds a heavy boat
// to a quarter of its polar speed, and it gathers way and turns slower than at half helm.
constexpr float kStalledHelm = 30.0f * kDegree;
// The working waypoint lies this many lengths ahead; other boats are looked for this long (s).
constexpr float kWorkingLengths = 5.0f;
constexpr float kVmgLookAhead = 8.0f;
constexpr float kRoundingLookAhead = 6.0f;
// Legs at least this long (m) round their mark at the full offset and only from the layline.
constexpr float kLongLeg = 200.0f;
// The rounding offset: per boat at the mark, this many beams, plus a few metres.
constexpr float kBeamsPerBoat = 4.0f;
constexpr float kRoundingMetres = 10.0f;
// The boat keeps its tack within this many lengths of the last mark.
constexpr float kKeepTackLengths = 2.0f;
// Boats within 1.5 L that are inside count at a mark, while the hull is within 2 L of it.
constexpr float kMarkZoneLengths = 2.0f;
constexpr float kInsideLengths = 1.5f;
// The escape of a boat blocking the rounding.
constexpr float kRoundingEscape = 0.5f;
constexpr float kRoundingEscapeAngle = 25.0f;
// No cross-track distance.
constexpr float kFarAway = 1e10f;
// Spinnaker: prepared more than 3 L from the mark in a steady boat, lowered near it or broaching.
constexpr float kHoistClearance = 3.0f;
constexpr float kSteadyBroach = 0.005f;
constexpr float kBroaching = 0.0055f;

}  // namespace

float CIAPilot::GetSailingAngle(int side) {
  const float theta = Wrapped(m_boat->GetBestVmgAngle(m_windSpeed, side, m_downwindMode ? 1 : 0));
  const float margin = static_cast<float>(m_angleMargin + 1) * kDegree;
  return Wrapped(side == 1 ? theta - margin : theta + margin);
}

CVect2 CIAPilot::Get_VMG_vect(int side) {
  CVect2 v = framework::DirectionFromAngle2D(Wrapped(m_windBearing.Value() - GetSailingAngle(side)));
  if (!v.Normalize(1.0f)) throw IAexception("Cannot normalize result in Get_VMG_vect");
  return v;
}

float CIAPilot::VmgHeading(int side) { return framework::VectorAngle2D(Get_VMG_vect(side)); }

void CIAPilot::CheckWaypointReached() {
  if (m_waypoints.empty()) return;
  const CVect2 w = m_waypoints.back();
  const CVect2 toW = framework::Difference2D(w, m_position);
  const CVect2 legW = framework::Difference2D(w, m_escapeManoeuvre ? m_escapeFrom : m_lastReached);
  const float c = std::sqrt(toW.SquaredLength());
  // An escape's waypoint the boat could not steer for (across the wind, inside its turn) is left
  // once it lies abaft the beam: held, it would keep the boat on whatever course it was left on.
  const bool abaft =
      m_escapeManoeuvre && framework::Dot2D(toW, framework::DirectionFromAngle2D(m_heading.Value())) < 0.0f;
  const bool ahead = framework::Dot2D(toW, legW) >= 0.0f && !abaft;
  if ((ahead && c >= kReachedNear * m_length) || c >= kReachedPassed * m_length) return;
  m_lastReached = w;
  m_waypoints.pop_back();
  if (m_waypoints.empty()) {
    m_escapeManoeuvre = m_rounding = false;
    m_avoidedBoat = nullptr;
  }
}

float CIAPilot::GetRouteOffset() {
  if (m_waypoints.empty()) {
    m_escapeManoeuvre = false;
    return 0.0f;
  }
  if (!m_penaltyTurn || m_startLinePenalty) {
    const float bearing = framework::VectorAngle2D(framework::Difference2D(m_waypoints.back(), m_position));
    return Wrapped(bearing - m_heading.Value());
  }
  return Wrapped(m_penaltyTurnSide == 2 ? -kHelmLimit : kHelmLimit);
}

float CIAPilot::CloseHauledAngle() const {
  return FoldedToPi(m_boat->GetBestVmgAngle(m_windSpeed, 0, 0)) + static_cast<float>(m_angleMargin + 1) * kDegree;
}

bool CIAPilot::IsSailable(float heading) const {
  return FoldedToPi(heading - m_windBearing.Value()) >= CloseHauledAngle();
}

float CIAPilot::SailableOffset(float offset) {
  // A penalty turn keeps its offset whatever its way and wherever the wind: the rudder still turns
  // a slow boat, a boat falling off each time it slowed would never come round, and waiting for
  // way costs time the penalty's limit does not give. It is no tack.
  if (m_penaltyTurn && !m_startLinePenalty) {
    m_tackingTo = -1;
    return offset;
  }
  const float bearing = m_windBearing.Value();
  const float heading = m_heading.Value();
  const float closeHauled = CloseHauledAngle();
  const auto closeHauledOn = [&](int side) {
    return Wrapped(bearing + (side == 1 ? closeHauled : -closeHauled) - heading);
  };
  const float wind = Signed(bearing - heading);
  const int bowSide = wind < 0.0f ? 1 : 0;
  if (std::fabs(wind) < closeHauled) {
    // The bow closer to the wind than close-hauled: a tack under way is carried through while the
    // boat keeps way on (racing, unless the route turns back to the bow's side, below); a boat
    // stopped there falls off on its bow's side.
    if (m_speed < kStalledSpeed) {
      m_tackingTo = bowSide;
      return Wrapped(Signed(closeHauledOn(bowSide)) < 0.0f ? -kStalledHelm : kStalledHelm);
    }
    const float wanted = Signed(heading + offset - bearing);
    const bool acrossTheWind = (wanted < 0.0f ? 0 : 1) != bowSide;
    // Pinching with way on, a boat that wants the other tack tacks at once: falling off first to
    // come out of the wind's angle costs it seconds and lengths past its layline.
    if (acrossTheWind && m_speed >= kWayOnSpeed) {
      m_tackingTo = 1 - bowSide;
      return closeHauledOn(m_tackingTo);
    }
    // Racing, a tack begun for a waypoint the route has since left behind (the exit beyond a mark,
    // reached) is given up while the bow is still on its side, once the route asks for a course
    // that side can sail: carried through, the boat came out on the other tack without the way to
    // tack back and sailed on away from the mark it was rounding until it had. Before its start the
    // tack is still carried through: given up there, more boats crossed the line early.
    if (!IsBeforeItsStart() && m_tackingTo == 1 - bowSide && !acrossTheWind && std::fabs(wanted) >= closeHauled) {
      m_tackingTo = bowSide;
    }
    if (m_tackingTo < 0) m_tackingTo = bowSide;
    // Bearing away on the bow's side beyond close-hauled is sailable as asked: held at close-hauled
    // instead, a boat a hair too high steers a rudder of 0 and pinches on for ever.
    const float toCloseHauled = Signed(closeHauledOn(m_tackingTo));
    const float turn = Signed(offset);
    if (m_tackingTo == bowSide && turn * toCloseHauled > 0.0f && std::fabs(turn) > std::fabs(toCloseHauled)) {
      return offset;
    }
    // Falling off while a heading across the wind is wanted, the boat aims a little past
    // close-hauled: held at it, the helm would only creep up to it from inside, and the boat would
    // pinch on for ever instead of coming out where it can begin its tack.
    if (m_tackingTo == bowSide && acrossTheWind) {
      return Wrapped(closeHauledOn(bowSide) + (bowSide == 1 ? kFallOffPast : -kFallOffPast));
    }
    return closeHauledOn(m_tackingTo);
  }
  m_tackingTo = -1;
  const float turn = Signed(offset);
  const bool throughTheWind = (wind > 0.0f) == (turn > 0.0f) && std::fabs(wind) < std::fabs(turn);
  const float wanted = Signed(heading + offset - bearing);
  const bool intoTheWind = std::fabs(wanted) < closeHauled;
  if (!throughTheWind && !intoTheWind) return offset;
  // A tack goes through the wind only with way on, or the boat would lie head to wind: until then
  // it waits close-hauled on its side.
  if (m_speed < kWayOnSpeed) return closeHauledOn(bowSide);
  const int side = wanted < 0.0f ? 0 : 1;
  if (side == bowSide) return closeHauledOn(side);
  m_tackingTo = side;
  return intoTheWind ? closeHauledOn(side) : offset;
}

void CIAPilot::SetHelm(float offset) {
  float a = offset >= kPi ? offset - framework::kTwoPi : offset;
  a = std::clamp(a, -kHelmLimit, kHelmLimit);
  // An offset of whole degrees carried in a float lies a few millionths of a degree off; that
  // must not cost the truncation a whole degree.
  const double degrees = static_cast<double>(a) * kDegreesPerRadian;
  int rudder = static_cast<int>(std::trunc(degrees + std::copysign(kWholeDegreeSlack, degrees)));
  if (m_speed < 0.0f) rudder = -rudder;
  m_boat->SetRudder(rudder, false);
}

void CIAPilot::Set_route_normale() {
  const CVect2 leg = framework::Difference2D(m_nextPoint, m_previousPoint);
  const float legLength = std::sqrt(leg.SquaredLength());
  float crossTrack = kFarAway;
  CVect2 u = leg;
  if (u.Normalize(1.0f)) {
    const float fromPrevious = framework::Dot2D(framework::Difference2D(m_position, m_previousPoint), u);
    const float fromNext = framework::Dot2D(framework::Difference2D(m_position, m_nextPoint), u);
    if ((fromPrevious < 0.0f) != (fromNext < 0.0f)) {
      crossTrack = std::fabs(framework::Cross2D(framework::Difference2D(m_position, m_previousPoint), u));
    }
  }
  const bool keepTack = legLength / 4.0f >= crossTrack || HullDistance(m_previousPoint) < kKeepTackLengths * m_length;
  m_legTack = keepTack ? m_tack : ChooseTack();
  SailVmg(kWorkingLengths, m_legTack);
  CVect2 b = leg;
  if (!b.Normalize(1.0f)) throw IAexception("Cannot normalize parcours in Set_route_normale");
  if (m_markSide == kTargetSide) {
    if (IsAtLayline(m_nextPoint, m_tack) && !m_finished) {
      ClearWaypoints();
      AddWaypoint(m_nextPoint);
    }
    return;
  }
  const float h = static_cast<float>(CountBoatsAtMark()) * m_beam * kBeamsPerBoat + kRoundingMetres;
  const float s = m_markSide != 0 ? -1.0f : 1.0f;
  const CVect2 p = framework::DirectionFromAngle2D(Wrapped(Signed(framework::VectorAngle2D(b)) - s * kHalfPi));
  const bool longLeg = legLength >= kLongLeg;
  const CVect2 approach = Along(m_nextPoint, longLeg ? h : h / 2.0f, p);
  if (RoundFromBeyond(h)) return;
  if (longLeg && !IsAtLayline(approach, m_tack)) return;
  ClearWaypoints();
  // Coming from beside the mark on the other side, the straight way to the approach point runs
  // over the mark: the boat first passes below it, back along the leg.
  const bool otherSide = framework::Dot2D(framework::Difference2D(m_position, m_nextPoint), p) < 0.0f;
  if (otherSide && framework::SegmentDistance2D(m_position, approach, m_nextPoint, m_nextPoint) < h / 2.0f) {
    // The rounding's first leg starts here. Measured from a point reached long before, often an
    // escape's, the point below the mark counted as passed at once, and the boat cut over the
    // mark's top the wrong way: the referee then wants two more passes over the top.
    m_lastReached = m_position;
    AddWaypoint(Along(m_nextPoint, -h, b));
  } else {
    // The approach point counts as passed once the boat is beyond its level, as for a boat coming
    // up the leg. Measured from where a boat level with it laid the rounding, the point still lay
    // ahead after the boat had climbed past it, and the boat tacked back down beside the mark.
    m_lastReached = Along(approach, -h, b);
  }
  AddWaypoint(approach);
  const CVect2 exit = Along(m_nextPoint, h / 2.0f, b);
  AddWaypoint(exit);
  // Planned afresh, the approach point would come back each frame once reached and the boat would
  // circle it: the rounding is sailed through, past the exit to the mark's other side, where the
  // referee counts it.
  AddWaypoint(Along(exit, -h, p));
  m_rounding = true;
  CBateau* blocking = IsRouteBlocked(kRoundingLookAhead, Wrapped(m_heading.Value() + GetRouteOffset()));
  if (blocking != nullptr && !(HasRightOfWayOver(blocking) && IsPlayerBoat(blocking))) {
    AvoidBoat(kRoundingEscape, kRoundingEscapeAngle, blocking);
  }
}

bool CIAPilot::RoundFromBeyond(float h) {
  const CParcours* course = CParcours::GetCurrent();
  framework::CVect3 bisector;
  int sector = CParcours::kInnerSector;
  const framework::CVect3 position = m_rulesData->GetPosition();
  const bool firstLap = m_rulesData->GetLapsDone() == 0;
  if (course == nullptr || !course->GetMarkSector(m_markNumber, &position, &sector, firstLap) ||
      sector == CParcours::kInnerSector || !course->GetMarkBisector(m_markNumber, firstLap, &bisector)) {
    return false;
  }
  // The referee counts a rounding when the boat passes over the mark's top (along the bisector,
  // away from the legs) from the side it comes up on to the other; the other way round, it owes one
  // more. Beyond the mark's level, wherever it came from, the boat goes over the top from the side
  // it comes up on, or back down on the other side to come up again.
  const CVect2 outward(bisector.x, bisector.z);
  const CVect2 sector1(bisector.z, -bisector.x);
  const CVect2 entry = m_markSide == 1 ? sector1 : framework::Negate2D(sector1);
  const bool onEntrySide = sector == (m_markSide == 1 ? 1 : 0);
  ClearWaypoints();
  m_lastReached = m_position;
  if (onEntrySide) {
    // Across the top at the boat's own height, at least h/2 above the mark: on a reach. Sent up to
    // a point higher above the mark, a boat beside its top pinched or tacked to windward, lost its
    // way there and often fell off away from the mark to come round again.
    const CVect2 fromMark = framework::Difference2D(m_position, m_nextPoint);
    const float level = std::max(h / 2.0f, framework::Dot2D(fromMark, outward));
    AddWaypoint(Along(m_nextPoint, level, outward));
    AddWaypoint(Along(Along(m_nextPoint, -h, entry), level, outward));
  } else {
    AddWaypoint(Along(m_nextPoint, -h, entry));
    AddWaypoint(Along(Along(m_nextPoint, -h, entry), -h, outward));
  }
  m_rounding = true;
  return true;
}

int CIAPilot::ChooseTack() {
  const float d = Distance2D(m_nextPoint, m_position);
  const CVect2 a0 = Along(m_position, d, Get_VMG_vect(0));
  const CVect2 a1 = Along(m_position, d, Get_VMG_vect(1));
  return Distance2D(m_nextPoint, a1) < Distance2D(m_nextPoint, a0) ? 1 : 0;
}

void CIAPilot::SailVmg(float k, int side) {
  const float h = VmgHeading(side);
  if (side == m_tack) {
    SetEscapeHeading(k, h, false);
    CBateau* blocking = IsRouteBlocked(kVmgLookAhead, Wrapped(m_heading.Value() + GetRouteOffset()));
    if (blocking != nullptr && !HasRightOfWayOver(blocking)) {
      ClearWaypoints();
      return;
    }
  } else {
    SetEscapeHeading(k, h, true);
  }
  m_avoidedBoat = nullptr;
  m_escapeManoeuvre = false;
}

bool CIAPilot::IsAtLayline(const CVect2& target, int side) {
  // The squared distance, used as a length, makes both legs long enough to meet.
  const float d = framework::Difference2D(target, m_position).SquaredLength();
  const CVect2 a = Along(m_position, d, Get_VMG_vect(side));
  const CVect2 b = Along(target, -d, Get_VMG_vect(1 - side));
  CVect2 crossing;
  return !framework::IntersectSegments2D(target, b, m_position, a, crossing);
}

int CIAPilot::CountBoatsAtMark() {
  if (HullDistance(m_nextPoint) > kMarkZoneLengths * m_length || m_nearbyBoats.empty()) return 1;
  const CVect2 ownBow = framework::Difference2D(m_bowPoint, m_nextPoint);
  int count = 1;
  for (CBateau* boat : m_nearbyBoats) {
    if (GetBoatDistance(boat) > kInsideLengths * m_length || HasRightOfWayOver(boat)) continue;
    const CVect2 bow = BowPointOf(boat);
    if (framework::Cross2D(framework::Difference2D(bow, m_nextPoint), ownBow) <= 0.0f) ++count;
  }
  return count;
}

void CIAPilot::TrimSpinnaker() {
  const float broach = std::fabs(m_boat->GetBroachYaw());
  const int state = m_boat->GetSpinnakerState();
  // Closer to the wind than a beam reach the spinnaker stalls and drags: a boat sailing up to a
  // finish line or round an obstacle on a downwind leg would crawl under it.
  const bool windForward = FoldedToPi(m_heading.Value() - m_windBearing.Value()) < kHalfPi;
  if (state == CBateau::kSpiStowed || state == CBateau::kSpiNone) {
    const bool nearLastMark = HullDistance(m_previousPoint) < static_cast<float>(m_spinnakerMargin) * m_length;
    if (m_downwindMode && !nearLastMark && !windForward && HullDistance(m_nextPoint) > kHoistClearance * m_length &&
        broach < kSteadyBroach && state != CBateau::kSpiStowed) {
      m_boat->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
    }
    return;
  }
  if (state != CBateau::kSpiHoisted) return;
  const bool nearMark = HullDistance(m_nextPoint) < static_cast<float>(m_spinnakerMargin + 1) * m_length;
  if ((m_downwindMode && nearMark && m_state != kReturning) || !m_downwindMode || m_penaltyTurn || windForward ||
      broach > kBroaching || m_state == kFinished) {
    m_boat->SetSpinnakerManoeuvre(CBateau::kSpiLower);
  }
}

bool CIAPilot::HasRightOfWayOver(CBateau* other) const {
  return m_rulesData->RightOfWay().Contains(GetRulesData(other));
}

bool CIAPilot::IsOverlapping(CBateau* other) const { return m_rulesData->Overlapped().Contains(GetRulesData(other)); }

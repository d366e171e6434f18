// CIAPilot: the start (where on the line to aim, where to wait, the two-leg route to the line)
// and the penalties (the start-line loop round an end and the penalty turns).
#include <cmath>

#include "framework/time/GameClock.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "simulation/behaviours/IAexception.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// How far the rays towards the line reach, and how far inside an end the aim must stay (L).
constexpr float kLineRay = 10000.0f;
constexpr float kEndClearance = 2.0f;
constexpr float kGatherWayAngle = 30.0f;
// A boat gathering way sails no further off the wind than a beam reach (radians).
constexpr float kGatherWayReach = 90.0f * kDegree;
// Waiting points lie this many lengths plus the pilot's number downwind of an end.
constexpr int kWaitingLengths = 3;
// A tack point this close to the target (m) is no tack point.
constexpr float kTackPointMinimum = 1.0f;
// Turns are made on legs longer than this (m), clear of the line ends and marks by 1.5 L, with
// nobody in the way for 25 s on the first side or within half a length.
constexpr float kTurnLegMinimum = 200.0f;
constexpr float kTurnMarkClearance = 1.5f;
// A turn's circle spans a length or two: begun 1.5 L from the mark just rounded, it swept back
// over the mark's two-length zone, where the boats still rounding met it, and often over the mark
// itself. That mark is left this far behind first, unless the turns owed are due.
constexpr float kTurnPassedMarkClearance = 3.5f;
constexpr float kTurnLookAhead = 25.0f;
constexpr float kTurnCrowd = 3.0f;
constexpr float kTurnContact = 0.5f;
// For this long (ms) after the penalty is given the turn waits for clear water, nobody within
// 2 L: turning slowly in the traffic, the boat is sailed into and blamed for the contact. Later it
// turns where it can, with time left to come round before the penalty runs out.
constexpr std::uint32_t kClearWaterWait = 60000;
constexpr float kTurnClearWater = 2.0f;
// A turn at full helm takes a boat that has lost its way about 50 s (ms, with a margin): the
// pending turns, made one after another, must each come round before their penalty runs out.
constexpr std::uint32_t kTurnTime = 55000;
constexpr std::uint32_t kTurnSpare = 10000;
// The start-line loop keeps half a length plus this many metres from the end.
constexpr float kLoopMargin = 10.0f;
// Not yet started, a boat outside the line's ends keeps its bow this far (L) below the line's
// extension. Heading out within this far (L) of the end it bears away along the line outwards:
// turned back there, it tacked onto the end mark. Farther out it turns back in: held outwards, a
// boat whose ways out kept asking up and out sailed two kilometres along the line.
constexpr float kLineExtensionClearance = 1.5f;
constexpr float kOutsideTheEnd = 3.0f;

}  // namespace

CVect2 CIAPilot::Starting_block(int mode) {
  const float a = mode == 1 ? m_windBearing.Value() : Wrapped(-m_windBearing.Value());
  const float clearance = kEndClearance * m_length;
  const auto onLine = [&](const CVect2& direction, CVect2* crossing) {
    const CVect2 far = Along(m_position, kLineRay, direction);
    return framework::IntersectSegments2D(m_position, far, m_startEnd0, m_startEnd1, *crossing) &&
           Distance2D(*crossing, m_startEnd0) > clearance && Distance2D(*crossing, m_startEnd1) > clearance;
  };
  CVect2 crossing;
  if (onLine(Get_VMG_vect(m_tack), &crossing)) return crossing;
  if (onLine(framework::DirectionFromAngle2D(a), &crossing)) return crossing;
  CVect2 u = framework::Difference2D(m_startEnd0, m_startEnd1);
  if (!u.Normalize(2.0f)) throw IAexception("Cannot normalize unite in Starting_block()");
  if (Distance2D(m_position, m_startEnd0) < Distance2D(m_position, m_startEnd1)) {
    return Along(m_startEnd0, -m_length, u);
  }
  return Along(m_startEnd1, m_length, u);
}

void CIAPilot::Set_pre_depart_waypoints() {
  CVect2 u = framework::DirectionFromAngle2D(m_windBearing.Value());
  if (!u.Normalize(1.0f)) throw IAexception("Cannot normalize parcours in Set_pre_depart_waypoints");
  if (m_speed < kWayOnSpeed) {
    GatherWay();
    return;
  }
  const float downwind = -static_cast<float>(m_aiNumber + kWaitingLengths) * m_length;
  // The end is chosen by the tack the boat first waits on, once: chosen again on every tack, the
  // point moved to the other end each time the boat turned towards it, and the boat reached back and
  // forth behind the line, hundreds of metres, until the signal.
  if (m_waitingEnd < 0) m_waitingEnd = m_tack == 1 ? 0 : 1;
  AddWaypoint(Along(m_waitingEnd == 0 ? m_startEnd0 : m_startEnd1, downwind, u));
}

void CIAPilot::GatherWay() {
  // From a run the boat heads up to a reach: bearing away there only gybed it from one side of dead
  // downwind to the other, and it ran off from the line, slowly, for a minute and more.
  const float off = Signed(m_heading.Value() - m_windBearing.Value());
  if (std::fabs(off) > kGatherWayReach) {
    SetEscapeHeading(0.5f, Wrapped(m_windBearing.Value() + std::copysign(kGatherWayReach, off)), true);
    m_avoidedBoat = m_boat;
    return;
  }
  BearAwayBy(0.5f, kGatherWayAngle, m_boat);
}

void CIAPilot::SetTwoLegRoute(const CVect2& target, int side) {
  const float d = 2.0f * Distance2D(target, m_position);
  const CVect2 a = Along(m_position, d, Get_VMG_vect(side));
  const CVect2 b = Along(target, -d, Get_VMG_vect(1 - side));
  CVect2 tackPoint;
  if (framework::IntersectSegments2D(target, b, m_position, a, tackPoint) &&
      Distance2D(tackPoint, target) > kTackPointMinimum) {
    AddWaypoint(tackPoint);
  }
  AddWaypoint(target);
}

void CIAPilot::Test_penalties() {
  m_turnWaitsForRoom = false;
  CISAFPenalty* penalty = m_rulesData->GetPenalty(0);
  if (penalty == nullptr) {
    m_penaltyTurn = m_startLinePenalty = false;
    m_penaltyTurnSide = 0;
    return;
  }
  if (penalty->kind == CISAFPenalty::kStartLine) {
    penalty->BeginTurn();
    const bool atEnd1 = Distance2D(m_position, m_startEnd0) >= Distance2D(m_position, m_startEnd1);
    const CVect2 e = atEnd1 ? m_startEnd1 : m_startEnd0;
    CVect2 h =
        atEnd1 ? framework::Difference2D(m_startEnd1, m_startEnd0) : framework::Difference2D(m_startEnd0, m_startEnd1);
    if (!h.Normalize(1.0f)) throw IAexception("Cannot normalize norm_diff in Test_penalties");
    Start_line_penalty(h, e);
    m_penaltyTurn = m_startLinePenalty = true;
    m_escapeManoeuvre = false;
    return;
  }
  // The turn under way was an earlier penalty's, now solved: the boat sails its course until this
  // one's turn can begin. Held on, the helm went round and round with none of the turns counted,
  // till the penalty's time ran out at the mark where it was given.
  if (!penalty->turning && m_penaltyTurn) {
    m_penaltyTurn = m_startLinePenalty = false;
    m_penaltyTurnSide = 0;
  }
  if (!penalty->IsTurnPenalty() || (penalty->turning && m_penaltyTurn)) return;
  // A turn broken off to keep clear of a boat goes on where it was: begun afresh each time, a turn
  // in traffic never comes round before the penalty's time runs out.
  if (penalty->turning && m_penaltyTurnSide != 0) {
    m_penaltyTurn = true;
    return;
  }
  if (Distance2D(m_previousPoint, m_nextPoint) <= kTurnLegMinimum) return;
  const auto now = static_cast<std::uint32_t>(framework::TheGameClock().GameTime);
  // Once the turns still owed only just fit in their time, the boat turns where it is.
  const bool due = AreTurnsDue(now);
  const float clear = kTurnMarkClearance * m_length;
  const float passedClear = due ? clear : kTurnPassedMarkClearance * m_length;
  // The first leg begins at the line's middle, and a boat coming back to the line at the point it
  // last reached: neither is a mark.
  const bool fromMark = m_state != kReturning && Distance2D(m_previousPoint, LineMiddle()) > 0.0f;
  if (HullDistance(m_startEnd1) < clear || HullDistance(m_startEnd0) < clear ||
      HullDistance(m_previousPoint) < (fromMark ? passedClear : clear) ||
      (m_state != kReturning && HullDistance(m_nextPoint) < clear)) {
    return;
  }
  if (!m_fleetRace && IsBeforeItsStart()) return;
  if (!due && now - penalty->given < kClearWaterWait && FindBoatWithin(kTurnClearWater) != nullptr) {
    m_turnWaitsForRoom = true;
    return;
  }
  const bool touching = FindBoatWithin(kTurnContact) != nullptr;
  const auto blocked = [&](int side) {
    return touching || IsRouteBlocked(kTurnLookAhead, VmgHeading(side)) != nullptr;
  };
  int side = 1;
  if (FindBoatWithin(kTurnCrowd) != nullptr && blocked(0)) {
    if (!blocked(1)) {
      side = 2;
    } else if (!due) {
      m_turnWaitsForRoom = true;
      return;
    }
  }
  // Side 1 bears away first on starboard; on port the turns go the other way, so that every boat
  // bears away and gathers way before it passes head to wind.
  if (m_tack == 0) side = 3 - side;
  // Its turns due, a boat still near the mark it has passed turns away from the mark: towards it,
  // the circle ran into the mark and a second penalty came on top of the first.
  if (fromMark && HullDistance(m_previousPoint) < kTurnPassedMarkClearance * m_length) {
    const CVect2 toMark = framework::Difference2D(m_previousPoint, m_position);
    // Side 1 turns the plane heading up, clockwise, round a centre on the boat's right.
    side = framework::Cross2D(framework::DirectionFromAngle2D(m_heading.Value()), toMark) < 0.0f ? 2 : 1;
  }
  if (m_penaltyTurnSide == 0) m_penaltyTurnSide = side;
  m_penaltyTurn = true;
  penalty->BeginTurn();
}

bool CIAPilot::AreTurnsDue(std::uint32_t now) const {
  std::uint32_t done = now + kTurnSpare;
  for (int i = 0; i < m_rulesData->CountPenalties(); ++i) {
    const CISAFPenalty* penalty = m_rulesData->GetPenalty(i);
    if (!penalty->IsTurnPenalty()) continue;
    done += penalty->kind == CISAFPenalty::kTwoTurns ? 2 * kTurnTime : kTurnTime;
    if (done - penalty->given >= penalty->timeLimit) return true;
  }
  return false;
}

void CIAPilot::Start_line_penalty(const CVect2& h, const CVect2& e) {
  if (!m_fleetRace) return;
  // The loop, once laid, is sailed through: laid afresh every frame, the boat would keep aiming at
  // its first point and never get round the end. It is laid again when sailed or broken off.
  if (m_startLinePenalty && !m_waypoints.empty()) return;
  ClearWaypoints();
  CVect2 r = framework::Difference2D(m_nextPoint, m_previousPoint);
  if (!r.Normalize(1.0f)) throw IAexception("Cannot normalize diff in Start_line_penalty");
  CVect2 g = framework::Difference2D(e, m_position);
  if (!g.Normalize(1.0f)) throw IAexception("Cannot normalize Position in Start_line_penalty");
  const float m = 0.5f * m_length + kLoopMargin;
  const bool fartherThanEnd = HullDistance(m_nextPoint) >= Distance2D(m_nextPoint, e);
  if (framework::Dot2D(g, h) >= 0.0f) {
    if (fartherThanEnd) AddWaypoint(Along(e, -m, h));
    AddWaypoint(Along(e, m, r));
    AddWaypoint(Along(e, m, h));
    AddWaypoint(Along(e, -m, r));
    return;
  }
  if (!fartherThanEnd) AddWaypoint(Along(e, m, h));
  AddWaypoint(Along(e, -m, r));
}

float CIAPilot::KeptBelowTheLine(float offset) {
  // The referee gives a boat not yet started a start-line penalty for a bow over the line's
  // extension as over the line itself: boats coming up outside an end had to go round it again.
  if (m_startLinePenalty || m_rulesData->IsStartedCorrectly()) return offset;
  const float lineLength = Distance2D(m_startEnd1, m_startEnd0);
  CVect2 along = framework::Difference2D(m_startEnd1, m_startEnd0);
  if (!along.Normalize(1.0f)) return offset;
  const CVect2 bow = framework::Difference2D(m_bowPoint, m_startEnd0);
  const float fromEnd0 = framework::Dot2D(bow, along);
  if (fromEnd0 >= 0.0f && fromEnd0 <= lineLength) return offset;
  // Positive on the side the referee counts as behind the line.
  const float below = framework::Cross2D(along, bow);
  if (below <= 0.0f || below > kLineExtensionClearance * m_length) return offset;
  const CVect2 wanted = framework::DirectionFromAngle2D(Wrapped(m_heading.Value() + offset));
  const float climb = -framework::Cross2D(along, wanted);
  if (climb <= 0.0f) return offset;
  // Heading in, a course that reaches the line between the ends is left as it is.
  const float reachesLineAt = fromEnd0 + below / climb * framework::Dot2D(wanted, along);
  if (reachesLineAt >= 0.0f && reachesLineAt <= lineLength) return offset;
  const CVect2 inwards = fromEnd0 < 0.0f ? along : framework::Negate2D(along);
  const float beyondTheEnd = fromEnd0 < 0.0f ? -fromEnd0 : fromEnd0 - lineLength;
  const bool outwards = framework::Dot2D(wanted, inwards) < 0.0f;
  const CVect2 course = outwards && beyondTheEnd < kOutsideTheEnd * m_length ? framework::Negate2D(inwards) : inwards;
  return Wrapped(framework::VectorAngle2D(course) - m_heading.Value());
}

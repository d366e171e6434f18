// CIAPilot: one decision per meeting with another boat. Before the start the boat that must keep
// clear turns to one side, chosen once, by the least turn that keeps the hulls apart over the next
// seconds, and the boat with right of way holds its course: choosing the roomier side afresh at
// each escape flipped the turn every second, and two boats meeting bow to bow sailed into each
// other. Racing, the same way out is taken when no tactic fires for a boat about to be hit, rounding
// a mark or not.
#include <algorithm>
#include <cmath>

#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "simulation/boat/CBateau.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// Boats in the way within 10 s on the route's heading, within 5 s on the present one, or within
// 0.9 L, are met; the way out is set 0.4 L ahead.
constexpr float kLookAhead = 10.0f;
constexpr float kCourseLookAhead = 5.0f;
constexpr float kClose = 0.9f;
constexpr float kEscape = 0.4f;
// Racing, a boat in the way within 10 s on the present heading is met when the hulls would come
// within a length. Met later and closer, at racing speeds the give-way boat's least turn came too
// late, or cut it too fine for a boat that luffed or bore away meanwhile, and the two touched.
constexpr float kRacingLookAhead = 10.0f;
constexpr float kRacingNearMiss = 1.0f;
// The way out: the least turn, in steps of 10 degrees up to 90, that keeps every nearby hull and
// the next mark a length off (racing, 1.5 L) over the next 10 s, each boat sailing on as it goes
// and the own one turning at 5 degrees a second; none does: the turn that keeps most. A way out
// blind to the mark sent boats keeping clear near it onto it. Racing, a turn through the wind
// also offers the close-hauled course on the new tack, a degree clear of pinching.
constexpr float kTurnStep = 10.0f;
constexpr int kTurnSteps = 9;
constexpr float kClearance = 1.0f;
constexpr float kRacingClearance = 1.5f;
constexpr float kClearanceTime = 10.0f;
constexpr float kClearanceStep = 0.5f;
constexpr float kTurnRate = 5.0f;
constexpr float kTackMargin = 1.0f * kDegree;
// The boat with right of way holds its course until the other is this close (L) and still closing.
constexpr float kStandOnLimit = 0.5f;
constexpr float kStandOnTurn = 20.0f;
// A meeting is over once the boats draw apart beyond a length, lie 3 L apart, or after 30 s; before
// the start after 8 s: held longer, and taken up with one boat after another, the ways out carried
// the boats a hundred metres downwind of the line, or over it. Racing, a boat keeping clear also
// ends it once its course before the meeting keeps 1.5 L from every boat and the mark again.
constexpr float kApart = 1.0f;
constexpr float kFarApart = 3.0f;
constexpr float kMeetingLimit = 30000.0f;
constexpr float kStartMeetingLimit = 8000.0f;

}  // namespace

float CIAPilot::ClearanceOn(float heading, const CBateau* met) {
  // The own hull swings from its heading to the new one at the turn rate, then sails straight.
  constexpr int kSamples = static_cast<int>(kClearanceTime / kClearanceStep);
  CVect2 ownStern[kSamples];
  CVect2 ownBow[kSamples];
  const float from = m_heading.Value();
  const float turn = Signed(heading - from);
  const float turning = std::max(std::fabs(turn) / (kTurnRate * kDegree), kClearanceStep);
  CVect2 stern = m_sternPoint;
  for (int i = 0; i < kSamples; ++i) {
    const float t = static_cast<float>(i + 1) * kClearanceStep;
    const CVect2 d = framework::DirectionFromAngle2D(from + turn * std::min(t / turning, 1.0f));
    stern = Along(stern, m_speed * kKnot * kClearanceStep, d);
    ownStern[i] = stern;
    ownBow[i] = Along(stern, m_length, d);
  }
  float least = kFarApart * m_length;
  if (m_markSide != kTargetSide) {
    for (int i = 0; i < kSamples; ++i) {
      least = std::min(least, framework::SegmentDistance2D(ownBow[i], ownStern[i], m_nextPoint, m_nextPoint));
    }
  }
  for (CBateau* boat : m_nearbyBoats) {
    // A boat that draws away, or sails alongside, is in nobody's way.
    if (boat != met && !IsClosing(boat)) continue;
    const CVect2 direction = framework::DirectionFromAngle2D(GetBoatAngle(boat));
    const CVect2 otherStern = GetSternPoint(boat);
    const CVect2 otherBow = Along(otherStern, m_length, direction);
    const CVect2 other = framework::Scale2D(direction, boat->GetSpeed() * kKnot);
    for (int i = 0; i < kSamples; ++i) {
      const float t = static_cast<float>(i + 1) * kClearanceStep;
      least = std::min(least, framework::SegmentDistance2D(ownBow[i], ownStern[i], Along(otherBow, t, other),
                                                            Along(otherStern, t, other)));
    }
  }
  return least;
}

bool CIAPilot::WayOut(int side, float* heading, float* clearance) {
  const float room = (IsBeforeItsStart() ? kClearance : kRacingClearance) * m_length;
  const float bearing = m_windBearing.Value();
  const bool ownSide = Signed(m_meetingHeading - bearing) < 0.0f;
  bool any = false;
  bool tackOffered = false;
  for (int i = 1; i <= kTurnSteps; ++i) {
    float h = Wrapped(m_meetingHeading + static_cast<float>(side * i) * kTurnStep * kDegree);
    if (!IsSailable(h)) {
      // Past the wind only the steps beyond close-hauled can be sailed. Often one step just was,
      // and came and went as the wind wandered a degree: the way out flipped to the other side in
      // mid-tack, and the boat fell back onto its old tack, stopped, across the other's bow.
      // Before the start the steps alone serve: a tack out there took boats over the line.
      const bool pastTheWind = (Signed(h - bearing) < 0.0f) != ownSide;
      if (!pastTheWind || tackOffered || IsBeforeItsStart()) continue;
      tackOffered = true;
      h = Wrapped(bearing + std::copysign(CloseHauledAngle() + kTackMargin, Signed(h - bearing)));
    }
    const float c = ClearanceOn(h, m_meetingBoat);
    if (!any || c > *clearance) {
      *heading = h;
      *clearance = c;
    }
    any = true;
    if (c >= room) return true;
  }
  if (!any) *clearance = -1.0f;
  return false;
}

void CIAPilot::MeetBoat(CBateau* boat) {
  m_meetingBoat = boat;
  m_meetingHeading = m_heading.Value();
  m_meetingSince = RaceTime();
  // The other boat keeps clear when it must and has a pilot to do so.
  m_meetingSide = HasRightOfWayOver(boat) && !CannotKeepClear(boat) && FindPilot(boat) != nullptr ? 0 : ChooseSide();
}

int CIAPilot::ChooseSide() {
  float hMinus = 0.0f;
  float hPlus = 0.0f;
  float cMinus = 0.0f;
  float cPlus = 0.0f;
  const bool clearMinus = WayOut(-1, &hMinus, &cMinus);
  const bool clearPlus = WayOut(1, &hPlus, &cPlus);
  const float turnMinus = std::fabs(Signed(hMinus - m_meetingHeading));
  const float turnPlus = std::fabs(Signed(hPlus - m_meetingHeading));
  if (clearMinus != clearPlus) return clearMinus ? -1 : 1;
  if (clearMinus && turnMinus != turnPlus) return turnMinus < turnPlus ? -1 : 1;
  return cMinus >= cPlus ? -1 : 1;
}

float CIAPilot::KeepClearOnSide() {
  float heading = m_meetingHeading;
  float clearance = 0.0f;
  if (!WayOut(m_meetingSide, &heading, &clearance) && clearance < 0.0f) {
    // Nothing on this side can be sailed: the other side, for the rest of the meeting.
    m_meetingSide = -m_meetingSide;
    WayOut(m_meetingSide, &heading, &clearance);
  }
  return heading;
}

bool CIAPilot::CannotKeepClear(CBateau* boat) {
  // A boat turning its penalty, or one without steerage way (stopped by a contact, or head to
  // wind), cannot get out of the way: held on to, the course sails into it.
  return GetRulesData(boat)->GetActivePenalty() != nullptr || boat->GetSpeed() < kWayOnSpeed;
}

bool CIAPilot::IsMeetingOver() {
  CBateau* boat = m_meetingBoat;
  if (std::find(m_nearbyBoats.begin(), m_nearbyBoats.end(), boat) == m_nearbyBoats.end()) return true;
  if (RaceTime() - m_meetingSince > (IsBeforeItsStart() ? kStartMeetingLimit : kMeetingLimit)) return true;
  const float d = GetBoatDistance(boat);
  if (d > kFarApart * m_length) return true;
  if (d > kApart * m_length && !IsClosing(boat)) return true;
  // Held on its way out until the boats drew apart, a boat sailing much the other's way was carried
  // past its layline and over the mark's level while its own course had long been clear.
  return !IsBeforeItsStart() && m_meetingSide != 0 &&
         ClearanceOn(m_meetingHeading, boat) >= kRacingClearance * m_length;
}

bool CIAPilot::IsClosing(CBateau* boat) {
  const CVect2 apart = framework::Difference2D(Get_position(boat), m_position);
  const CVect2 own = framework::Scale2D(framework::DirectionFromAngle2D(m_heading.Value()), m_speed);
  const CVect2 other = framework::Scale2D(framework::DirectionFromAngle2D(GetBoatAngle(boat)), boat->GetSpeed());
  return framework::Dot2D(apart, framework::Difference2D(other, own)) < 0.0f;
}

CBateau* CIAPilot::BoatInTheWay() {
  CBateau* blocking = IsRouteBlocked(kLookAhead, Wrapped(m_heading.Value() + GetRouteOffset()));
  if (blocking == nullptr) blocking = IsRouteBlocked(kCourseLookAhead, m_heading.Value());
  if (blocking != nullptr && !(HasRightOfWayOver(blocking) && IsPlayerBoat(blocking))) return blocking;
  CBateau* close = FindBoatWithin(kClose);
  return close != nullptr && !HasRightOfWayOver(close) ? close : nullptr;
}

void CIAPilot::AvoidBoatsBeforeStart() {
  if (m_meetingBoat != nullptr && IsMeetingOver()) {
    m_meetingBoat = nullptr;
    // The way out ends with the meeting; the route is planned again next frame.
    if (m_escapeManoeuvre) ClearWaypoints();
  }
  // A penalty turn is begun only with room for it; broken off for every boat met before the
  // signal, it never comes round and the penalty runs out.
  if (m_penaltyTurn) {
    m_meetingBoat = nullptr;
    return;
  }
  if (m_nearbyBoats.empty()) return;
  CBateau* met = BoatInTheWay();
  // Holding its course for one boat, the boat still keeps clear of another that has right of way.
  const bool other = met != nullptr && met != m_meetingBoat && (m_meetingBoat == nullptr || m_meetingSide == 0);
  if (other && !(m_meetingBoat != nullptr && HasRightOfWayOver(met))) MeetBoat(met);
  if (m_meetingBoat == nullptr) return;
  CBateau* boat = m_meetingBoat;
  float heading = m_meetingHeading;
  if (m_meetingSide != 0) {
    heading = KeepClearOnSide();
  } else if (GetBoatDistance(boat) < kStandOnLimit * m_length && IsClosing(boat)) {
    heading = HeadingAwayFrom(boat, kStandOnTurn * kDegree);
  }
  SetEscapeHeading(kEscape, heading, false);
  m_avoidedBoat = boat;
}

void CIAPilot::KeepClearWhileRacing() {
  if (m_meetingBoat != nullptr && IsMeetingOver()) m_meetingBoat = nullptr;
  // The boat's own turn and the run-off after the finish go their own ways. A rounding does not:
  // the boats that crowd a mark are met there most, and a rounding route sailed on regardless of
  // them ran into the boats with right of way. It is planned afresh once the meeting is over.
  if (m_penaltyTurn || m_state == kFinished || m_nearbyBoats.empty()) {
    m_meetingBoat = nullptr;
    return;
  }
  if (m_meetingBoat == nullptr) {
    CBateau* boat = IsRouteBlocked(kRacingLookAhead, m_heading.Value());
    if (boat == nullptr || (HasRightOfWayOver(boat) && !CannotKeepClear(boat))) return;
    if (ClearanceOn(m_heading.Value(), boat) >= kRacingNearMiss * m_length) return;
    MeetBoat(boat);
  }
  // A boat held its course for before the start holds it on to the meeting's end.
  SetEscapeHeading(kEscape, m_meetingSide != 0 ? KeepClearOnSide() : m_meetingHeading, false);
  m_avoidedBoat = m_meetingBoat;
}

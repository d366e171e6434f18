// CIAPilot: the boats near the hull, their predicted tracks, who crosses first, and the table of
// tactics that picks one manoeuvre against them.
#include <algorithm>
#include <cmath>

#include "race/ai/CBoatSort.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/detail/BoatPlace.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// Boats count as near within this many lengths of the hull.
constexpr float kNearbyLengths = 5.0f;
// Crossing tracks are lengthened by a sixth of a length at both ends; arrivals apart by more than
// 1.2 boat-length times do not conflict, and one earlier by half of one crosses first.
constexpr float kTrackExtension = 1.0f / 6.0f;
constexpr float kNoConflict = 1.2f;
constexpr float kCrossesFirst = 0.5f;
// Following another boat's heading: at most this far from the own (radians).
constexpr float kFollowCloseLimit = 0.2f * kPi;
constexpr float kFollowLimit = kPi * 0.33333334f;
constexpr float kFollowMargin = 5.0f;
// A route this much further off the wind than the heading (radians) asks to bear away.
constexpr float kBearAwayMargin = 15.0f * kDegree;

// The boat's referee data when it can be read: a boat, a known tack, a finite place.
bool IsReadable(CISAFDataCache* data) {
  if (data->GetBoat() == nullptr) return false;
  const int side = data->GetTackSide();
  if (side != CISAFDataCache::kStarboard && side != CISAFDataCache::kPort) return false;
  const auto place = BoatPlace(data->GetBoat());
  return place && IsFinite(*place) && IsFinite(Plane(data->GetPosition()));
}

}  // namespace

void CIAPilot::UpdateNearbyBoats() {
  m_nearbyBoats.clear();
  CISAFRuleManager* manager = CISAFRuleManager::Instance();
  if (manager == nullptr) return;
  for (int i = 0; i < manager->GetCacheCount(); ++i) {
    CISAFDataCache* data = manager->GetCache(i);
    // A boat the referee has not judged yet is passed over; the boats after it still count.
    if (data == m_rulesData || !IsReadable(data)) continue;
    if (HullDistance(Plane(data->GetPosition())) < kNearbyLengths * m_length) m_nearbyBoats.push_back(data->GetBoat());
  }
  std::sort(m_nearbyBoats.begin(), m_nearbyBoats.end(), CBoatSort(m_position));
}

CVect2 CIAPilot::PredictBow(CBateau* boat, float t) {
  const float a = GetBoatAngle(boat);
  const CVect2 bow = Along(GetSternPoint(boat), m_length, framework::DirectionFromAngle2D(a));
  const float turned = a + static_cast<float>(boat->GetRudder()) * kDegree;
  return Along(bow, boat->GetSpeed() * kKnot * t, framework::DirectionFromAngle2D(turned));
}

float CIAPilot::GetBoatDistance(CBateau* boat) {
  const CVect2 stern = GetSternPoint(boat);
  const CVect2 bow = Along(stern, m_length, framework::DirectionFromAngle2D(GetBoatAngle(boat)));
  return framework::SegmentDistance2D(m_bowPoint, m_sternPoint, bow, stern);
}

CBateau* CIAPilot::FindBoatWithin(float k) {
  for (CBateau* boat : m_nearbyBoats) {
    if (GetBoatDistance(boat) <= k * m_length) return boat;
  }
  return nullptr;
}

bool CIAPilot::IsInUpwindCone(CBateau* boat, float degrees) {
  CVect2 d = framework::Difference2D(Get_position(boat), m_position);
  if (!d.Normalize(1.0f)) return false;
  const CVect2 w = framework::DirectionFromAngle2D(m_windBearing.Value());
  return framework::Dot2D(w, d) > std::cos(degrees * kDegree);
}

bool CIAPilot::IsInDownwindCone(CBateau* boat, float degrees) {
  CVect2 d = framework::Difference2D(Get_position(boat), m_position);
  if (!d.Normalize(1.0f)) return false;
  const CVect2 w = framework::DirectionFromAngle2D(m_windBearing.Value());
  return std::cos(kPi - degrees * kDegree) > framework::Dot2D(w, d);
}

CBateau* CIAPilot::IsRouteBlocked(float t, float heading) {
  const CVect2 v = framework::Scale2D(framework::DirectionFromAngle2D(heading), m_speed * kKnot * t);
  const CVect2 bowSwept = framework::Sum2D(m_bowPoint, v);
  const CVect2 sternSwept = framework::Sum2D(m_sternPoint, v);
  // Hulls a beam apart or less touch: the centrelines' tracks need not cross for the boats to meet,
  // as when one sails up behind another in line or stopped a little off its course.
  for (CBateau* boat : m_nearbyBoats) {
    const CVect2 from = GetSternPoint(boat);
    const CVect2 to = PredictBow(boat, t);
    CVect2 crossing;
    if (framework::IntersectSegments2D(from, to, m_bowPoint, bowSwept, crossing) ||
        framework::IntersectSegments2D(from, to, m_sternPoint, sternSwept, crossing) ||
        framework::SegmentDistance2D(from, to, m_bowPoint, bowSwept) < m_beam ||
        framework::SegmentDistance2D(from, to, m_sternPoint, sternSwept) < m_beam) {
      return boat;
    }
  }
  return nullptr;
}

int CIAPilot::JudgeCrossing(CBateau* boat, float t) {
  const CVect2 ownEnd = GetBowAhead(t);
  const CVect2 p0 = GetSternPoint(boat);
  const CVect2 p1 = PredictBow(boat, t);
  CVect2 u = framework::Difference2D(p1, p0);
  if (!u.Normalize(1.0f)) return 2;
  const CVect2 from = Along(p0, -m_length * kTrackExtension, u);
  const CVect2 to = Along(p1, m_length * kTrackExtension, u);
  CVect2 c;
  if (!framework::IntersectSegments2D(m_sternPoint, ownEnd, from, to, c)) return 2;
  const float ownSpeed = std::max(std::fabs(m_speed), 0.001f) * kKnot;
  const float otherSpeed = std::max(std::fabs(boat->GetSpeed()), 0.001f) * kKnot;
  const float tOwn = Distance2D(c, m_sternPoint) / ownSpeed;
  const float tOther = Distance2D(c, from) / otherSpeed;
  if (std::fabs(tOwn - tOther) > kNoConflict * m_secondsPerLength) return 2;
  return tOther < tOwn - kCrossesFirst * m_secondsPerLength ? 1 : 0;
}

void CIAPilot::FollowHeadingClose(float k, CBateau* boat) {
  const float bearing = m_windBearing.Value();
  const float other = GetBoatAngle(boat);
  const float aOwn = Wrapped(bearing - m_heading.Value());
  const float aOther = Wrapped(bearing - other);
  if (std::fabs(Signed(aOther - aOwn)) > kFollowCloseLimit) return;
  const float delta = Wrapped(m_tack == 1 ? m_heading.Value() - other : other - m_heading.Value());
  const bool higher = m_tack == 1 ? aOther > aOwn : aOther < aOwn;
  if (!m_downwindMode && higher) {
    const float limit = kFollowMargin * kDegree;
    if ((m_tack == 0 && delta > Wrapped(bearing - GetSailingAngle(0) + limit)) ||
        (m_tack == 1 && delta < Wrapped(bearing - GetSailingAngle(1) - limit))) {
      BearAwayBy(3.0f, 10.0f, boat);
      return;
    }
  }
  LuffBy(k, static_cast<float>(delta * kDegreesPerRadian), boat);
}

void CIAPilot::FollowHeading(float k, CBateau* boat) {
  const float bearing = m_windBearing.Value();
  const float other = GetBoatAngle(boat);
  const float aOwn = Wrapped(bearing - m_heading.Value());
  const float aOther = Wrapped(bearing - other);
  if (std::fabs(Signed(aOther - aOwn)) > kFollowLimit) return;
  const bool higher = m_tack == 1 ? aOther > aOwn : aOther < aOwn;
  if (!higher) return;
  const float delta = Wrapped(m_tack == 1 ? m_heading.Value() - other : other - m_heading.Value());
  LuffBy(k, static_cast<float>(delta * kDegreesPerRadian), boat);
}

bool CIAPilot::ApplyTactics() {
  if (m_nearbyBoats.empty() || m_markPassed) return false;
  const float m = HullDistance(m_nextPoint) / m_length;
  bool first = true;
  for (CBateau* boat : m_nearbyBoats) {
    if (m_escapeManoeuvre) {
      // While keeping clear of one boat, only a boat nearer than it may call for another move.
      const bool nearer =
          m_avoidedBoat != nullptr && boat != m_avoidedBoat &&
          Distance2D(m_position, Get_position(boat)) < Distance2D(m_position, Get_position(m_avoidedBoat));
      if (!nearer) continue;
    }
    const float d = GetBoatDistance(boat) / m_length;
    if (m_downwindMode) {
      if (DownwindTactic(boat, d, m)) return true;
      continue;
    }
    if (first && m_giveWayRequest) {
      TackAway(nullptr);
      return true;
    }
    first = false;
    if (UpwindTactic(boat, d, m)) return true;
  }
  return false;
}

bool CIAPilot::DownwindTactic(CBateau* boat, float d, float m) {
  const float s = m_secondsPerLength;
  if (HasRightOfWayOver(boat)) {
    // A luff only defends the course the boat is on: made while its route asks for a gybe or a
    // bearing away, the windward boat keeping clear stopped the leeward one from ever turning, and
    // the pair sailed on together, a kilometre and more beyond the mark's layline.
    if (!(IsInUpwindCone(boat, 45.0f) && m > 2.0f && d <= 2.0f) || RouteAsksToBearAway()) return false;
    LuffBy(0.5f, 5.0f, boat);
    return true;
  }
  if (GetRulesData(boat)->IsUpwind()) return IsOverlapping(boat) && GybeIfClose(boat, d, 2.0f);
  if (GetTack(boat) == m_tack) {
    if (IsOverlapping(boat)) return SameTackOverlap(boat, d, m);
    if (!(m > 2.0f && d <= 1.0f && JudgeCrossing(boat, s) != 2)) return false;
    if (m_tack == 1) {
      LuffBy(0.5f, 10.0f, boat);
    } else {
      FollowHeading(0.5f, boat);
    }
    return true;
  }
  return m > 2.0f && GybeIfClose(boat, d, 3.0f);
}

bool CIAPilot::RouteAsksToBearAway() {
  if (m_waypoints.empty()) return false;
  const float wind = m_windBearing.Value();
  const float heading = m_heading.Value();
  const float wanted = Wrapped(heading + GetRouteOffset());
  const bool otherSide = (Signed(wanted - wind) < 0.0f) != (Signed(heading - wind) < 0.0f);
  return otherSide || FoldedToPi(wanted - wind) > FoldedToPi(heading - wind) + kBearAwayMargin;
}

bool CIAPilot::GybeIfClose(CBateau* boat, float d, float c) {
  if (!(d <= c && JudgeCrossing(boat, c * m_secondsPerLength) != 2)) return false;
  Gybe(1.5f, boat);
  return true;
}

bool CIAPilot::SameTackOverlap(CBateau* boat, float d, float m) {
  if (!(m > 2.0f && d <= 2.0f && JudgeCrossing(boat, 2.0f * m_secondsPerLength) != 2)) return false;
  FollowHeading(0.5f, boat);
  return true;
}

bool CIAPilot::UpwindTactic(CBateau* boat, float d, float m) {
  const float s = m_secondsPerLength;
  const bool sameTack = GetTack(boat) == m_tack;
  if (HasRightOfWayOver(boat)) {
    // Clear air on the same tack; off a player who would sit on the own wind from below.
    const bool fires = sameTack ? IsInUpwindCone(boat, 10.0f) && d > 1.0f && d <= 3.0f && m > 2.0f
                                : d <= 1.0f && m > 6.0f && IsInDownwindCone(boat, 30.0f) && IsPlayerBoat(boat);
    if (fires) Tack(1.5f, boat);
    return fires;
  }
  if (!sameTack) {
    if (d > 2.5f) return false;
    const int crossing = JudgeCrossing(boat, 2.5f * s);
    if (crossing == 0 && d <= 1.5f) {
      TackAway(boat);
      return true;
    }
    if (crossing != 1) return false;
    BearAwayBy(0.5f, 15.0f, boat);
    return true;
  }
  if (IsOverlapping(boat)) return SameTackOverlap(boat, d, m);
  if (!(d <= 0.5f && IsInUpwindCone(boat, 90.0f) && JudgeCrossing(boat, s) != 2)) return false;
  FollowHeadingClose(0.5f, boat);
  return true;
}

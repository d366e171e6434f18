// CIAPilot: the steering primitives: an escape heading held until its waypoint is reached, and
// the tack, gybe, bear-away, luff and tack-away built on it.
#include <algorithm>

#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// Blocking checks look at most this far ahead (s).
constexpr float kEscapeLookAhead = 8.0f;
// A luff upwind stops this close (degrees) to the sailing angle.
constexpr float kLuffLimit = 5.0f;
// Downwind a luff goes at most this far (degrees) above the VMG heading.
constexpr float kDownwindLuffLimit = 30.0f;
constexpr float kTackAwayLengths = 1.5f;

}  // namespace

void CIAPilot::SetEscapeHeading(float k, float heading, bool check) {
  if (check && IsRouteBlocked(std::min(k * m_secondsPerLength, kEscapeLookAhead), heading) != nullptr) {
    ClearWaypoints();
    return;
  }
  ClearWaypoints();
  AddWaypoint(Along(m_position, k * m_length, framework::DirectionFromAngle2D(heading)));
  // The escape's leg starts here: measured from an older point, a waypoint a few metres off the
  // bow that the boat turns too wide to touch is never passed, and the boat circles it.
  m_escapeFrom = m_position;
  m_escapeManoeuvre = true;
}

void CIAPilot::Tack(float k, CBateau* boat) {
  SetEscapeHeading(k, VmgHeading(1 - m_tack), true);
  m_avoidedBoat = boat;
}

void CIAPilot::Gybe(float k, CBateau* boat) {
  SetEscapeHeading(k, VmgHeading(1 - m_tack), false);
  m_avoidedBoat = boat;
}

void CIAPilot::BearAwayBy(float k, float degrees, CBateau* boat) {
  const float d = degrees * kDegree;
  SetEscapeHeading(k, Wrapped(m_tack == 0 ? m_heading.Value() - d : m_heading.Value() + d), true);
  m_avoidedBoat = boat;
}

void CIAPilot::LuffBy(float k, float degrees, CBateau* boat) {
  const float d = degrees * kDegree;
  const float heading = Wrapped(m_tack == 0 ? m_heading.Value() + d : m_heading.Value() - d);
  const float bearing = m_windBearing.Value();
  if (!m_downwindMode) {
    const float limit = kLuffLimit * kDegree;
    if (m_tack == 0 && heading > Wrapped(bearing - GetSailingAngle(0) + limit)) return;
    if (m_tack != 0 && heading < Wrapped(bearing - GetSailingAngle(1) - limit)) return;
  } else if (FoldedToPi(heading - bearing) <
             std::max(kHalfPi, FoldedToPi(VmgHeading(m_tack) - bearing) - kDownwindLuffLimit * kDegree)) {
    // Downwind a luff stops kDownwindLuffLimit above the VMG course, and never past a beam reach.
    // Luffing frame after frame while the boat to windward kept clear, a boat with right of way took
    // it, and itself, hundreds of metres off the leg on a reach.
    return;
  }
  SetEscapeHeading(k, heading, true);
  m_avoidedBoat = boat;
}

void CIAPilot::TackAway(CBateau* boat) {
  ClearWaypoints();
  const float heading = VmgHeading(1 - m_tack);
  // Only a boat with a pilot can be asked; the player's or a remote boat must keep its own look-out.
  if (CBateau* blocking = IsRouteBlocked(kEscapeLookAhead, heading)) {
    if (CIAPilot* other = FindPilot(blocking)) other->SetGiveWayRequest(true);
  }
  AddWaypoint(Along(m_position, kTackAwayLengths * m_length, framework::DirectionFromAngle2D(heading)));
  m_escapeManoeuvre = true;
  m_avoidedBoat = boat;
}

// CIAPilot: getting clear. A racing boat that makes no way for a while is held where it is by
// something its route runs into: a wreck, a knot of boats at a mark, the mark itself. Steering on
// for its route only presses it harder against what holds it, and its penalties run out where it
// lies. It sails clear as a sailor would: off on a reach to the side with the most open water,
// towards its next point where that side is open, then takes up its route again from there. So
// does a boat owing a penalty turn with other boats too close for it, and it turns in the open
// water it reaches.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// A boat that has not come half a length from where it was this long ago (ms) is held fast: one
// knocked back and forth where it lies does not; one turning its penalty is held only when its bow
// has not come round by kHeldTurn (radians) either.
constexpr float kHeldTime = 20000.0f;
constexpr float kHeldLengths = 0.5f;
constexpr float kHeldTurn = 45.0f * kDegree;
// It sails clear this many lengths, or for this long (ms) at most.
constexpr float kClearLengths = 3.0f;
constexpr float kClearTime = 40000.0f;
// The headings looked at, every 10 degrees, and how far off close-hauled they must lie to let the
// boat gather way (radians).
constexpr int kHeadings = 36;
constexpr float kReachPast = 20.0f * kDegree;
// Water this many lengths clear of anything along the way out is open.
constexpr float kOpenLengths = 1.5f;
// The helm's hardest turn (radians).
constexpr float kHardOver = 60.0f * kDegree;

}  // namespace

bool CIAPilot::GetClear() {
  const float now = RaceTime();
  const bool racing = m_state == kUpwind || m_state == kDownwind || m_state == kReturning;
  const CISAFPenalty* active = m_rulesData->GetActivePenalty();
  const bool turning = active != nullptr && active->IsTurnPenalty();
  const auto holdFromHere = [&] {
    m_heldFrom = m_position;
    m_heldHeading = m_heading.Value();
    m_heldSince = now;
  };
  // A turn begun in the open water the boat sailed off to is sailed at once.
  if (!racing || (m_clearing && turning && !m_clearingWhileTurning)) {
    m_clearing = false;
    holdFromHere();
    return false;
  }
  if (m_clearing) {
    if (Distance2D(m_position, m_clearFrom) >= kClearLengths * m_length || now - m_clearSince > kClearTime) {
      m_clearing = false;
      holdFromHere();
      // The route is planned afresh from the open water.
      ClearWaypoints();
      return false;
    }
  } else if (!m_turnWaitsForRoom || FindContactBoat() != nullptr) {
    // A boat turning its penalty hardly leaves the spot once its way is gone: sent off on a reach
    // for that, it stopped turning and its penalty ran out.
    if (Distance2D(m_position, m_heldFrom) >= kHeldLengths * m_length ||
        (turning && FoldedToPi(m_heading.Value() - m_heldHeading) >= kHeldTurn)) {
      holdFromHere();
      return false;
    }
    if (now - m_heldSince <= kHeldTime) return false;
  }
  if (!m_clearing) {
    // Held fast, or owing a turn with boats too close for it (and touching none, which the boat
    // first gets apart from): sailing on among them, it collected more penalties than it could
    // turn off.
    m_clearing = true;
    m_clearingWhileTurning = turning;
    m_clearFrom = m_position;
    m_clearSince = now;
    m_clearHeading = ClearestHeading();
    ClearWaypoints();
  }
  m_boat->SetSheetsEased(false);
  // Without way on the boat cannot tack: a heading on the other side of the wind is reached the
  // long way round, bearing away and gybing.
  float turn = Signed(m_clearHeading - m_heading.Value());
  const float wind = Signed(m_windBearing.Value() - m_heading.Value());
  if ((turn > 0.0f) == (wind > 0.0f) && std::fabs(wind) < std::fabs(turn)) {
    turn -= std::copysign(framework::kTwoPi, turn);
  }
  SetHelm(SailableOffset(Wrapped(std::clamp(turn, -kHardOver, kHardOver))));
  return true;
}

float CIAPilot::ClearestHeading() {
  std::vector<std::pair<CVect2, CVect2>> hulls;
  for (CBateau* boat : m_nearbyBoats) {
    const CVect2 stern = GetSternPoint(boat);
    hulls.emplace_back(stern, Along(stern, m_length, framework::DirectionFromAngle2D(GetBoatAngle(boat))));
  }
  if (const CParcours* course = CParcours::GetCurrent()) {
    for (int i = 0; i < course->GetElementCount(); ++i) {
      if (const CEltParcours* element = course->GetElement(i)) {
        const CVect2 at = Plane(element->GetPosition());
        hulls.emplace_back(at, at);
      }
    }
  }
  const float toNext = framework::VectorAngle2D(framework::Difference2D(m_nextPoint, m_position));
  const float reach = CloseHauledAngle() + kReachPast;
  float best = m_heading.Value();
  float bestRoom = -1.0f;
  float bestTurn = kPi;
  for (int i = 0; i < kHeadings; ++i) {
    const float heading = static_cast<float>(i) * framework::kTwoPi / kHeadings;
    if (FoldedToPi(heading - m_windBearing.Value()) < reach) continue;
    // The way out from half a length off the bow, so that what holds the boat now does not count.
    const CVect2 d = framework::DirectionFromAngle2D(heading);
    const CVect2 from = Along(m_position, 0.5f * m_length, d);
    const CVect2 to = Along(m_position, kClearLengths * m_length, d);
    float room = kOpenLengths * m_length;
    for (const auto& [a, b] : hulls) room = std::min(room, framework::SegmentDistance2D(from, to, a, b));
    const float turn = FoldedToPi(heading - toNext);
    if (room > bestRoom || (room == bestRoom && turn < bestTurn)) {
      best = heading;
      bestRoom = room;
      bestTurn = turn;
    }
  }
  return best;
}

// CIAPilot: keeping off fixed obstacles and capsized boats, ferries, and boats on a converging
// course or touching the own hull.
#include <cmath>

#include "engine3d/graphics/CObjBounds.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodList.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"

using framework::CVect2;
using framework::CVect3;
using namespace race::detail;

namespace {

// Far from the next mark (more than 5 L) fixed obstacles are looked for by their size: 5 L ahead
// beyond a diagonal of 5 L, 2 L beyond 2 L, L beyond L, else two beams; moving ones beyond 2 L
// are ferries. Capsized boats are looked for one length ahead.
constexpr float kFarFromMark = 5.0f;
constexpr float kFerrySize = 2.0f;
// An obstacle whose diagonal is over this many lengths is looked for from within its margin too.
constexpr float kLargeObstacle = 2.0f;
// Ferries: ignored from 100 m, always avoided within 30 m, tracks of 20 s, the ferry's from 15 m
// behind it; the escape turns 30 degrees half a length ahead.
constexpr float kFerryIgnored = 100.0f;
constexpr float kFerryClose = 30.0f;
constexpr float kFerryTrack = 20.0f;
constexpr float kFerryBehind = 15.0f;
constexpr float kFerryTurn = 0.5235988f;
constexpr float kFerryEscape = 0.5f;
// Clearances this close (metres) are the same.
constexpr float kSameRoom = 1e-3f;
// A hull is against the bow when it lies nearer the bow than the stern by this much (L): boats
// touching side by side are not.
constexpr float kBowOnMargin = 0.25f;

// The object's collision behaviour, on the object or on its frame.
CBhvCollision* CollisionOf(CObjQRN* object, CRepere* frame) {
  const std::uint32_t id = CBhvCollision::ClassRecord()->classId;
  CBhv* found = object->FindBehaviour(id);
  if (found == nullptr) found = frame->FindBehaviour(id);
  return static_cast<CBhvCollision*>(found);
}

const CBateau* AsBoat(const CObjQRN* object) {
  return object != nullptr && object->IsKindOf(CBateau::ClassRecord()->classId) != 0
             ? static_cast<const CBateau*>(object)
             : nullptr;
}

CVect2 ToWorld(CRepere& frame, const CVect2& local) {
  CVect3 world;
  frame.TransformPoint(&world, local.x, 0.0f, local.y);
  return Plane(world);
}

}  // namespace

bool CIAPilot::CheckObstacles(const CVect2& direction, float x, bool largeOnly) {
  CCollisionManager* manager = CCollisionManager::Instance();
  if (manager == nullptr) return false;
  const CNodList& caches = manager->GetCaches();
  for (NodPosition at = caches.GetHeadPosition(); at != kNoPosition;) {
    CObjQRN* object = static_cast<CCollisionDataCache*>(caches.GetNext(at))->GetObject();
    CRepere* frame = object != nullptr ? CRepere::FromLink(object->GetFrame()) : nullptr;
    if (frame != nullptr && CheckObstacle(*object, *frame, direction, x, largeOnly)) return true;
  }
  return false;
}

bool CIAPilot::CheckObstacle(CObjQRN& object, CRepere& frame, const CVect2& direction, float x, bool largeOnly) {
  const CBateau* boat = AsBoat(&object);
  if (boat != nullptr && !boat->IsCapsized()) return false;
  CBhvCollision* collision = CollisionOf(&object, &frame);
  const bool moving = collision != nullptr && collision->IsMoving();
  if (moving) {
    if (auto* box = dynamic_cast<CObjBounds*>(frame.GetBoundingBoxGraphic())) box->SetMovingFlag(1);
  }
  CVect3 low;
  CVect3 high;
  if (!frame.GetBoundingBox(&low, &high, -1)) return false;
  CVect2 min(low.x, low.z);
  CVect2 max(high.x, high.z);
  const float diagonal = Distance2D(max, min);
  if (largeOnly && (moving || diagonal <= kLargeObstacle * m_length)) return false;
  m_obstacleMargin = 2.0f * m_beam;
  float lookAhead = 0.0f;
  const bool ferry = moving && diagonal > kFerrySize * m_length;
  const bool far = HullDistance(m_nextPoint) > kFarFromMark * m_length;
  if (far && m_state != kWaiting && m_state != kGoing) {
    if (ferry) m_ferries.push_back(collision);
    if (!moving) lookAhead = FixedLookAhead(diagonal);
  } else if (boat != nullptr) {
    lookAhead = m_length;
  } else if (!far && ferry) {
    m_ferries.push_back(collision);
  }
  CVect3 bow;
  frame.InverseTransformPoint(&bow, m_bowPoint.x, 0.0f, m_bowPoint.y);
  const CVect2 localBow(bow.x, bow.z);
  // Already inside: nothing can be planned from there.
  if (lookAhead != 0.0f && localBow.x > min.x && localBow.x < max.x && localBow.y > min.y && localBow.y < max.y) {
    return true;
  }
  const CVect2 grownMin(min.x - m_obstacleMargin, min.y - m_obstacleMargin);
  const CVect2 grownMax(max.x + m_obstacleMargin, max.y + m_obstacleMargin);
  if (x != -1.0f) lookAhead = x * m_secondsPerLength;
  if (lookAhead == 0.0f) return false;
  CVect3 angles;
  frame.GetAngles(&angles, 0);
  const CVect2 local = framework::DirectionFromAngle2D(framework::VectorAngle2D(direction) - Wrapped(angles.y));
  // Within the margin, the grown rectangle's first edge ahead is its far one, beyond the obstacle.
  // A large obstacle itself is looked for there, or a boat that came within the margin sailed on
  // into it and lay pressed against it for minutes. A small one (a mark, the committee boat) is
  // sailed by within its margin as it is rounded or finished at: sent off round it from there, a
  // boat came back onto it again and again.
  const bool insideLargeMargin = diagonal > kLargeObstacle * m_length && localBow.x > grownMin.x &&
                                 localBow.x < grownMax.x && localBow.y > grownMin.y && localBow.y < grownMax.y;
  CVect2 cornerA;
  CVect2 cornerB;
  const float hit = insideLargeMargin
                        ? framework::RayToRectangle2D(localBow, local, min, max, cornerA, cornerB)
                        : framework::RayToRectangle2D(localBow, local, grownMin, grownMax, cornerA, cornerB);
  if (hit >= lookAhead) return false;
  Avoid_fix_obstacle(ToWorld(frame, cornerA), ToWorld(frame, cornerB));
  return true;
}

void CIAPilot::CheckWayOut() {
  if (!m_escapeManoeuvre || m_penaltyTurn) return;
  // Only the large fixed obstacles: a small one, a mark or the committee boat, is passed close, and
  // the way out keeps off the next mark already; the ferries were gathered by the route's look.
  CheckObstacles(framework::DirectionFromAngle2D(Wrapped(m_heading.Value() + GetRouteOffset())), -1.0f, true);
}

float CIAPilot::FixedLookAhead(float diagonal) const {
  if (diagonal > 5.0f * m_length) return 5.0f * m_length;
  if (diagonal > 2.0f * m_length) return 2.0f * m_length;
  if (diagonal > m_length) return m_length;
  return 2.0f * m_beam;
}

void CIAPilot::Avoid_fix_obstacle(const CVect2& a, const CVect2& b) {
  ClearWaypoints();
  const bool nearerA = Distance2D(m_nextPoint, b) > Distance2D(m_nextPoint, a);
  const CVect2 c = nearerA ? a : b;
  const int side = nearerA == m_downwindMode ? 0 : 1;
  CVect2 diff = framework::Difference2D(c, m_position);
  if (!diff.Normalize(1.0f)) throw IAexception("cannot normalize diff in Avoid_fix_obstacle");
  const float a0 = FoldedToPi(framework::VectorAngle2D(diff) - m_windBearing.Value());
  const float sailing = FoldedToPi(GetSailingAngle(side));
  const bool unreachable = m_downwindMode ? a0 > sailing : a0 < sailing;
  AddWaypoint(unreachable ? Along(m_position, m_length, Get_VMG_vect(side)) : Along(c, m_length, diff));
}

void CIAPilot::Avoid_ferries() {
  while (!m_ferries.empty()) {
    const CBhvCollision* ferry = m_ferries.front();
    m_ferries.erase(m_ferries.begin());
    const CVect2 f = Plane(ferry->GetPosition());
    CVect2 d = Plane(ferry->GetDirection());
    if (!d.Normalize(1.0f)) throw IAexception("Cannot normalize direction in Avoid_ferries");
    const float v = std::sqrt(ferry->GetVelocity().LengthSquared());
    const float dist = Distance2D(m_bowPoint, f);
    if (dist >= kFerryIgnored) continue;
    const CVect2 ownEnd = GetBowAhead(kFerryTrack);
    const CVect2 ferryFrom = Along(f, -kFerryBehind, d);
    const CVect2 ferryTo = Along(f, kFerryTrack * v * kKnot, d);
    CVect2 crossing;
    if (dist >= kFerryClose && !framework::IntersectSegments2D(m_bowPoint, ownEnd, ferryFrom, ferryTo, crossing)) {
      continue;
    }
    const CVect2 f1 = Along(f, v * kKnot, d);
    SetEscapeHeading(kFerryEscape, RoomierHeading(kFerryTurn, f1, f1), false);
    m_avoidedBoat = nullptr;
  }
}

void CIAPilot::HullAhead(float heading, CVect2* bow, CVect2* stern) {
  const CVect2 step = framework::Scale2D(framework::DirectionFromAngle2D(heading), m_speed * kKnot);
  *bow = framework::Sum2D(m_bowPoint, step);
  *stern = framework::Sum2D(m_sternPoint, step);
}

float CIAPilot::RoomierHeading(float angle, const CVect2& hullA, const CVect2& hullB) {
  const float plus = Wrapped(m_heading.Value() + angle);
  const float minus = Wrapped(m_heading.Value() - angle);
  const auto room = [&](float heading) {
    CVect2 bow;
    CVect2 stern;
    HullAhead(heading, &bow, &stern);
    return framework::SegmentDistance2D(stern, bow, hullA, hullB);
  };
  // A way out closer to the wind than close-hauled cannot be sailed: the other one is taken.
  if (IsSailable(minus) != IsSailable(plus)) return IsSailable(minus) ? minus : plus;
  // Neither: the boat is in irons, and only the one farther off the wind, on its bow's side, lets
  // it fall off and gather way; across the wind it would stay stopped in the other's path.
  if (!IsSailable(minus)) {
    const float bearing = m_windBearing.Value();
    return FoldedToPi(minus - bearing) >= FoldedToPi(plus - bearing) ? minus : plus;
  }
  // Equal room, to within rounding, turns to heading - angle.
  return room(minus) >= room(plus) - kSameRoom ? minus : plus;
}

void CIAPilot::AvoidBoat(float k, float degrees, CBateau* boat, bool touching) {
  const float a = GetBoatAngle(boat);
  const CVect2 otherBow = PredictBow(boat, 1.0f);
  const CVect2 otherStern = Along(otherBow, -m_length, framework::DirectionFromAngle2D(a));
  CVect2 bow;
  CVect2 stern;
  HullAhead(m_heading.Value(), &bow, &stern);
  const float future = framework::SegmentDistance2D(bow, stern, otherBow, otherStern);
  const CVect2 nowStern = GetSternPoint(boat);
  const CVect2 nowBow = Along(nowStern, m_length, framework::DirectionFromAngle2D(a));
  const float now = framework::SegmentDistance2D(nowBow, nowStern, m_bowPoint, m_sternPoint);
  // Boats already touching get apart even when they no longer close: two boats stopped against
  // each other do not close, and left alone they stay locked together.
  if (now <= future && !touching) return;
  const float angle = degrees * kDegree;
  SetEscapeHeading(k, touching ? HeadingAwayFrom(boat, angle) : RoomierHeading(angle, otherStern, otherBow), false);
  m_avoidedBoat = boat;
}

float CIAPilot::HeadingAwayFrom(CBateau* boat, float angle) {
  // Against another hull the bow turns away from it, even where the other side has more room a
  // second ahead or this side lies head to wind: turned towards it, the bow would strike again,
  // and the referee blames a boat that turns into the one it touches.
  const float toOther =
      Signed(framework::VectorAngle2D(framework::Difference2D(Get_position(boat), m_position)) - m_heading.Value());
  return Wrapped(m_heading.Value() + (toOther >= 0.0f ? -angle : angle));
}

bool CIAPilot::IsBowOn(CBateau* boat) {
  const CVect2 otherStern = GetSternPoint(boat);
  const CVect2 otherBow = BowPointOf(boat);
  const auto nearerBow = [&](const CVect2& bow, const CVect2& stern, const CVect2& hullA, const CVect2& hullB) {
    return framework::PointSegmentDistance2D(bow, hullA, hullB) + kBowOnMargin * m_length <
           framework::PointSegmentDistance2D(stern, hullA, hullB);
  };
  // Bow to bow, both would stop and lie locked together: each then steers apart under way.
  return nearerBow(m_bowPoint, m_sternPoint, otherStern, otherBow) &&
         !nearerBow(otherBow, otherStern, m_sternPoint, m_bowPoint);
}

bool CIAPilot::CanSailClear(const CBateau* boat) {
  return !boat->IsCapsized() && boat->GetTargetSpeed() >= kWayOnSpeed;
}

CBateau* CIAPilot::FindContactBoat() const {
  CCollisionManager* manager = CCollisionManager::Instance();
  const CCollisionDataCache* own = manager != nullptr ? manager->FindDataCache(m_boat) : nullptr;
  if (own == nullptr) return nullptr;
  const auto& contacts = own->GetContacts();
  for (int i = contacts.GetCount() - 1; i >= 0; --i) {
    CRepere* frame = nullptr;
    CObjQRN* object = nullptr;
    if (contacts[i] == nullptr || !CBhvCollision::ResolveHost(contacts[i]->GetHost(), &frame, &object)) continue;
    if (const CBateau* boat = AsBoat(object)) return const_cast<CBateau*>(boat);
  }
  return nullptr;
}

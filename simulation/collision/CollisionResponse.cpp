// CollisionResponse: wrecks, turns, pushes and speed changes of touching parties.
#include "simulation/collision/CollisionResponse.h"

#include <algorithm>
#include <cmath>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"

using framework::CVect3;

namespace simulation {

namespace {

constexpr float kMetresPerSecondPerKnot = 0.514f;
constexpr float kSecondsPerMs = 0.001f;
constexpr float kMaxYawRate = 0.57f;
constexpr float kPushApart = 0.8f;
constexpr float kKickArm = 0.2f;
constexpr float kKeptSpeed = 0.2f;
constexpr float kDraggedGain = 1.2f;
constexpr float kSmallObstacleRatio = 0.4f;
constexpr float kSlideShare = 0.05f;
// The exit reason of a boat wrecked in a collision.
constexpr int kWreckedExit = 1;

// One side of a touching pair.
struct Party {
  CBhvCollision* bhv = nullptr;
  CRepere* frame = nullptr;
  CRepere* part = nullptr;
  CObjQRN* object = nullptr;
  CBateau* boat = nullptr;  // the object when it is a boat
  CCollisionDataCache* cache = nullptr;
  CVect3 position;
  CVect3 partPosition;
};

Party MakeParty(CBhvCollision* bhv, CRepere* frame, CRepere* part) {
  Party p;
  p.bhv = bhv;
  p.frame = frame;
  p.part = part;
  CRepere* hostFrame = nullptr;
  CBhvCollision::ResolveHost(bhv->GetHost(), &hostFrame, &p.object);
  if (p.object != nullptr && p.object->IsKindOf(CBateau::ClassRecord()->classId) != 0) {
    p.boat = static_cast<CBateau*>(p.object);
  }
  CCollisionManager* manager = CCollisionManager::Instance();
  p.cache = manager != nullptr ? manager->FindDataCache(p.object) : nullptr;
  return p;
}

CVect3 Unit(CVect3 v) {
  v.Normalize(1.0f);
  return v;
}

// The positions of both frames and both parts.
void MeasurePositions(Party& a, Party& b) {
  for (Party* p : {&a, &b}) {
    p->frame->GetPosition(&p->position, framework::kWorldFrame);
    p->part->GetPosition(&p->partPosition, framework::kWorldFrame);
  }
}

// The racing-rules state of a boat; null without the rules or a state.
CNod* RulesState(CObjQRN* boat) {
  RulesLink* rules = Find<RulesLink>();
  return rules != nullptr && boat != nullptr ? rules->FindBoatCache(boat) : nullptr;
}

// Moves the party's frame to `to` (world), a push that its collision behaviour's next measure of
// the host's motion leaves out.
void Push(Party& p, const CVect3& to) {
  p.frame->SetPosition(to, framework::kWorldFrame, true);
  p.bhv->LeaveOutMove(to - p.position);
}

// Capsizes the boat; with a rules state it also leaves the race, wrecked.
void Wreck(CBateau& boat) {
  boat.SetCapsized(true, false);
  if (CNod* state = RulesState(&boat)) {
    RulesLink* rules = Find<RulesLink>();
    rules->SetExitReason(state, kWreckedExit);
    rules->SetOutOfRace(state);
  }
}

// Wrecks the boat unless the rules hold no state for it or list other's boat among those that
// must keep clear of it.
void WreckUnlessKeptClear(CBateau& boat, CObjQRN* other) {
  CNod* state = RulesState(&boat);
  if (state != nullptr && !Find<RulesLink>()->MustKeepClear(state, RulesState(other))) Wreck(boat);
}

// The frame's yaw grows by w.y (clamped to +-0.57 per second) over the frame, from the angles read.
void KickYaw(CRepere& frame, CVect3 angles, const CVect3& w, float dts) {
  angles.y += std::clamp(w.y, -kMaxYawRate, kMaxYawRate) * dts;
  frame.SetAngles(angles.x, angles.y, angles.z, -1, true);
}

float HalfExtent(const Party& p) {
  CRepere* hull = p.cache != nullptr ? p.cache->GetHullBoxFrame() : nullptr;
  CObjQRN* box = hull != nullptr ? hull->GetAttachedObject() : nullptr;
  if (box == nullptr || box->IsKindOf(CPrimitiveBox::ClassRecord()->classId) == 0) return 0.0f;
  return static_cast<CPrimitiveBox*>(box)->GetMaxHalfExtent();
}

void TwoBoats(Party& a, Party& b, float dts) {
  const CVect3 vA = a.bhv->IsMoving() ? a.bhv->GetVelocity() * kMetresPerSecondPerKnot : CVect3();
  const CVect3 vB = b.bhv->IsMoving() ? b.bhv->GetVelocity() * kMetresPerSecondPerKnot : CVect3();
  const float spdA = a.bhv->IsMoving() ? std::sqrt(a.bhv->GetVelocity().LengthSquared()) : 0.0f;
  const float spdB = b.bhv->IsMoving() ? std::sqrt(b.bhv->GetVelocity().LengthSquared()) : 0.0f;
  const float closing = std::sqrt((vB - vA).LengthSquared());
  if (closing > b.bhv->GetWreckSpeed()) {
    WreckUnlessKeptClear(*a.boat, b.object);
  } else if (closing > a.bhv->GetWreckSpeed()) {
    WreckUnlessKeptClear(*b.boat, a.object);
  }
  // Whatever the wreck decision, boats in contact are turned, pushed apart and slowed: a boat
  // neither wrecked nor pushed would sail through the other.
  MeasurePositions(a, b);
  const CVect3 n = Unit(b.position - a.position);
  const CVect3 rA = b.partPosition - a.position;
  const CVect3 rB = a.partPosition - b.position;
  const CVect3 vpA = vA + framework::CrossProduct(a.bhv->GetTurnRate(), rA);
  const CVect3 vpB = vB + framework::CrossProduct(b.bhv->GetTurnRate(), rB);
  const CVect3 vn = n * framework::DotProduct(vpB - vpA, n);
  CVect3 anglesA;
  CVect3 anglesB;
  a.frame->GetAngles(&anglesA, -1);
  b.frame->GetAngles(&anglesB, -1);
  KickYaw(*a.frame, anglesA, framework::CrossProduct(rA * kKickArm, vn), dts);
  KickYaw(*b.frame, anglesB, framework::CrossProduct(rB * kKickArm, vn * -1.0f), dts);
  const CVect3 k = n * -kPushApart;
  Push(a, a.position + vn * (0.5f * dts) + k);
  Push(b, b.position - vn * (0.5f * dts) - k);
  if (framework::DotProduct(n, vA) > 0.0f) a.boat->SetSpeed(kKeptSpeed * spdA);
  if (framework::DotProduct(n * -1.0f, vB) > 0.0f) b.boat->SetSpeed(kKeptSpeed * spdB);
}

// A boat (kind 1) against an obstacle of any other kind.
void BoatAgainstObstacle(Party& boat, Party& obstacle, float dts) {
  CBateau& hull = *boat.boat;
  const CVect3 vBoat = Unit(boat.bhv->GetVelocity() * kMetresPerSecondPerKnot) * hull.GetSpeed();
  const CVect3 vObstacle = obstacle.bhv->GetVelocity() * kMetresPerSecondPerKnot;
  const float spdObstacle = std::sqrt(obstacle.bhv->GetVelocity().LengthSquared());
  if (std::sqrt((vObstacle - vBoat).LengthSquared()) > obstacle.bhv->GetWreckSpeed()) {
    Wreck(hull);
    return;
  }
  MeasurePositions(boat, obstacle);
  const CVect3 n = Unit(obstacle.position - boat.position);
  const CVect3 rBoat = obstacle.partPosition - boat.position;
  const CVect3 rObstacle = boat.partPosition - obstacle.position;
  const CVect3 vpBoat = vBoat + framework::CrossProduct(boat.bhv->GetTurnRate(), rBoat);
  const CVect3 vpObstacle = vObstacle + framework::CrossProduct(obstacle.bhv->GetTurnRate(), rObstacle);
  const float d = std::min(framework::DotProduct(vpObstacle - vpBoat, n), spdObstacle + hull.GetSpeed());
  const CVect3 vn = n * d;
  CVect3 angles;
  boat.frame->GetAngles(&angles, -1);
  KickYaw(*boat.frame, angles, framework::CrossProduct(rBoat, vn), dts);
  const float halfBoat = HalfExtent(boat);
  const float halfObstacle = HalfExtent(obstacle);
  if (kSmallObstacleRatio * halfBoat < halfObstacle) {
    const CVect3 away = Unit(boat.partPosition - obstacle.partPosition) * kPushApart;
    Push(boat, boat.position + vn * (0.5f * dts) + away);
    if (framework::DotProduct(vBoat, n) > 0.0f) {
      hull.SetSpeed(kKeptSpeed * hull.GetSpeed());
    } else {
      hull.SetSpeed(std::min(spdObstacle, kDraggedGain * hull.GetSpeed()));
    }
    return;
  }
  // A small obstacle: the boat slides sideways off it, keeping its speed.
  const CVect3 side = Unit(CVect3(-vBoat.z, vBoat.y, vBoat.x));
  const float slide = kSlideShare * halfObstacle;
  const float sign = framework::DotProduct(boat.position - obstacle.position, side) > 0.0f ? 1.0f : -1.0f;
  Push(boat, boat.position + side * (sign * slide));
}

}  // namespace

void RespondToCollision(CBhvCollision* bhvA, CRepere* frameA, CBhvCollision* bhvB, CRepere* frameB, CRepere* partA,
                        CRepere* partB) {
  Party a = MakeParty(bhvA, frameA, partA);
  Party b = MakeParty(bhvB, frameB, partB);
  if (a.cache != nullptr) a.cache->AddContact(bhvB);
  if (b.cache != nullptr) b.cache->AddContact(bhvA);
  const float dts = static_cast<float>(framework::TheGameClock().FrameTime) * kSecondsPerMs;
  // Kind 1 is given to boats only; a host that is not one is treated as an obstacle.
  const bool boatA = bhvA->GetKind() == CBhvCollision::kBoat && a.boat != nullptr;
  const bool boatB = bhvB->GetKind() == CBhvCollision::kBoat && b.boat != nullptr;
  if (boatA && boatB) {
    TwoBoats(a, b, dts);
  } else if (boatA) {
    BoatAgainstObstacle(a, b, dts);
  } else if (boatB) {
    BoatAgainstObstacle(b, a, dts);
  }
}

}  // namespace simulation

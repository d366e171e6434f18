// CCorvaneDeformStage: whole-object motion: pose constraints along follow chains (aim at a point,
// aim along a direction, match an orientation), springs between objects, and rows following the
// rows of another object.
#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneDeformStage.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneVec3Ops.h"

using corvane_vec::Add;
using corvane_vec::AddTo;
using corvane_vec::Scale;
using corvane_vec::Sub;

namespace {

// Pose constraints, object springs and row following are three separate paths here. The constraint
// path needs current world poses: it walks the tree, collects the joints from a constrained object
// up to its anchor, turns them one at a time toward a blended target and refreshes the chain's
// world poses after each turn, so the next joint measures from the new state. The spring path goes
// through m_objects in two loops, while row following adds weighted differences straight to the
// object. Constraints and springs both rebuild localPose.q from quatA, quatB and quatC, so they
// must agree on that product.
constexpr int kTurn = CCorvaneMath::kTurn;

// conjugate(q1 q2) x rotation: a rotation of the joint's frame as its constraint rotation, the part
// that follows its two orientation rotations.
CorvaneQuat AsConstraint(const CCorvaneObject& joint, const CorvaneQuat& rotation) {
  // Inverse of LocalRotation: the conjugate cancels quatA x quatB from the left and leaves the
  // constraint part. A conjugate is an inverse only for unit quaternions, and a change to one
  // function needs the matching change in the other.
  return CCorvaneMath::QuatConjMultiply(CCorvaneMath::QuatMultiply(joint.quatA, joint.quatB), rotation);
}

// The joint's local rotation turned by r in its own frame, as a constraint rotation.
CorvaneQuat TurnedInFrame(const CCorvaneObject& joint, const CorvaneQuat& r) {
  // r stands on the right, so it acts in the joint's own axes. The aim functions therefore measure
  // their arcs in that frame.
  return AsConstraint(joint, CCorvaneMath::QuatMultiply(joint.localPose.q, r));
}

// (q1 x q2) x rest of the chain: the local rotation of an object from its constraint part.
CorvaneQuat LocalRotation(const CCorvaneObject& object, const CorvaneQuat& constraintPart) {
  return CCorvaneMath::QuatMultiply(CCorvaneMath::QuatMultiply(object.quatA, object.quatB), constraintPart);
}

// Visits the sub-tree from `from`, parents first, without recursion.
template <class Visit>
void WalkSubtree(CCorvaneObject& from, Visit visit) {
  CCorvaneObject* object = &from;
  visit(*object);
  // The next object is read from the links after the visit, so visit must not delete the object or
  // relink the tree.
  for (;;) {
    if (CCorvaneObject* child = object->FirstChild()) {
      object = child;
    } else {
      while (object != &from && !object->NextSibling()) object = object->parent;
      // Climbing back to the start ends the walk before its own siblings are looked at, which
      // keeps the walk inside the sub-tree.
      if (object == &from) return;
      object = object->NextSibling();
    }
    visit(*object);
  }
}

// Result in [0, kTurn): with a turn of 2880, -10 gives 2870. The 64-bit argument lets callers pass
// the sum or difference of two ints without overflow.
int WrapUnits(int64_t a) {
  a %= kTurn;
  return static_cast<int>(a < 0 ? a + kTurn : a);
}

}  // namespace

// --- pose constraints --------------------------------------------------------------------------

void CCorvaneDeformStage::UpdatePoses(CCorvaneModel& model) {
  // Must come first: the constraint targets are measured from the world poses of the joint, its
  // parent and the constrained object.
  UpdateWorldPoses(model);
  if (model.Root()) ApplyConstraints(*model.Root());
}

void CCorvaneDeformStage::ApplyConstraints(CCorvaneObject& object) {
  WalkSubtree(object, [this](CCorvaneObject& o) {
    if (o.deformerCount > 0 && (o.flags & kConstrained)) ConstrainChain(o);
  });
}

void CCorvaneDeformStage::ConstrainChain(CCorvaneObject& object) {
  // The joints below the anchor, from the object upward; the root ends a chain without an anchor.
  m_chain.clear();
  // An object that is itself an anchor, or has no parent, leaves the chain empty and is the only
  // joint turned.
  CCorvaneObject* anchor = &object;
  while (!(anchor->flags & (kChainAnchor | CCorvaneObject::kFollowsNone)) && anchor->parent &&
         static_cast<int>(m_chain.size()) < kMaxChain) {
    m_chain.push_back(anchor);
    anchor = anchor->parent;
  }
  const int joints = static_cast<int>(m_chain.size());
  // Turns run from the constrained object upward, with the anchor last at i == joints.
  for (int i = 0; i <= joints; ++i) {
    CCorvaneObject& joint = i < joints ? *m_chain[i] : *anchor;
    ConstrainJoint(joint, object);
    anchor->worldPose = ComputeWorldPose(*anchor);
    // From the joint nearest the anchor down to the object, because each pose is composed from a
    // parent pose that must already be new.
    for (int j = joints - 1; j >= 0; --j) {
      CCorvaneObject& o = *m_chain[j];
      o.worldPose = ComposePose(o.parent->worldPose, o.localPose);
    }
  }
}

int CCorvaneDeformStage::ConstrainJoint(CCorvaneObject& joint, CCorvaneObject& constrained) {
  m_records.clear();
  for (const CCorvaneDeformer* d : constrained.deformerTable) {
    if (!d->IsEnabled()) continue;
    ConstraintRecord record;
    switch (d->type) {
      case kMatchOrientation: MatchOrientation(record, joint, constrained, *d); break;
      case kAimAtPoint: AimAtPoint(record, joint, constrained, *d); break;
      case kAimAlongDirection: AimAlongDirection(record, joint, constrained, *d); break;
      // This continue belongs to the for loop, so a deformer of another kind adds no record and
      // cannot dilute the blend.
      default: continue;
    }
    m_records.push_back(record);
  }
  if (m_records.empty()) {
    // With no target the joint still gets an identity delta, so its retained spin goes on turning
    // it and fades by the inertia.
    ApplyJointDelta(joint, QuatIdentity());
    return 1;
  }

  // Blend the records pairwise by their weights.
  CorvaneQuat target = m_records[0].rotation;
  QuatNormalize(target);
  float weight = m_records[0].weight;
  for (size_t i = 1; i < m_records.size(); ++i) {
    CorvaneQuat rotation = m_records[i].rotation;
    QuatNormalize(rotation);
    const float before = m_records[i - 1].weight;
    const float own = m_records[i].weight;
    const float total = before + own;
    // Share of the new record: weights 0.2 and 0.6 give a = 0.75 and a blended weight of 0.25 x
    // 0.2 + 0.75 x 0.6 = 0.5. Two weights that cancel to zero would divide by zero, so they count
    // half each.
    const float a = total != 0.0f ? own / total : 0.5f;
    target = QuatSlerp(target, rotation, a);
    weight = (1.0f - a) * before + a * own;
  }

  // Capped at 1 so that a strong gain cannot carry the joint past its target; gain 0.5 and weight
  // 0.5 cover a quarter of the way.
  const float f = std::min(1.0f, joint.morphGain * weight);
  target = QuatSlerp(joint.quatC, target, f);
  QuatNormalize(target);
  // The delta is what remains to be multiplied onto quatC to reach the target, the form in which
  // ApplyJointDelta can add the retained spin.
  ApplyJointDelta(joint, QuatConjMultiply(joint.quatC, target));
  return 1;
}

void CCorvaneDeformStage::ApplyJointDelta(CCorvaneObject& joint, const CorvaneQuat& delta) {
  // The power scales the old spin: inertia 0 drops it, so quatC lands on the requested rotation,
  // and inertia 1 keeps all of it. The repeated products drift from unit length, hence the
  // normalising after each one.
  joint.spinRotation = QuatMultiply(delta, QuatPow(joint.spinRotation, joint.morphInertia));
  QuatNormalize(joint.spinRotation);
  joint.quatC = QuatMultiply(joint.quatC, joint.spinRotation);
  QuatNormalize(joint.quatC);
  joint.localPose.q = LocalRotation(joint, joint.quatC);
}

void CCorvaneDeformStage::AimAlongDirection(ConstraintRecord& record, const CCorvaneObject& joint,
                                            const CCorvaneObject&, const CCorvaneDeformer& deformer) {
  // An object extends along its own negative z axis, so this is the joint's tip in its own frame.
  // The world direction is brought into the same frame before the arc is taken.
  const CorvaneVec3 tip{0.0f, 0.0f, -joint.length};
  const CorvaneVec3 dir =
      InverseRotateByQuat(joint.worldPose.q, AnglesToDirection(deformer.angles.x, deformer.angles.y));
  record.rotation = TurnedInFrame(joint, QuatFromArc(tip, dir));
  record.weight = deformer.strength;
}

void CCorvaneDeformStage::AimAtPoint(ConstraintRecord& record, const CCorvaneObject& joint,
                                     const CCorvaneObject& constrained, const CCorvaneDeformer& deformer) {
  // The tip is that of the constrained object, not of the joint: every joint of the chain swings
  // the same end point toward the deformer's position, as seen from its own origin.
  const CorvaneVec3 tipWorld =
      Add(constrained.worldPose.t, RotateByQuat(constrained.worldPose.q, {0.0f, 0.0f, -constrained.length}));
  const CorvaneVec3 tip = InverseRotateByQuat(joint.worldPose.q, Sub(tipWorld, joint.worldPose.t));
  const CorvaneVec3 target = InverseRotateByQuat(joint.worldPose.q, Sub(deformer.pose.t, joint.worldPose.t));
  record.rotation = TurnedInFrame(joint, QuatFromArc(tip, target));
  record.weight = deformer.strength;
}

void CCorvaneDeformStage::MatchOrientation(ConstraintRecord& record, const CCorvaneObject& joint,
                                           const CCorvaneObject& constrained, const CCorvaneDeformer& deformer) {
  // Joint orientation relative to the constrained object; with the deformer's rotation in front it
  // becomes the world rotation at which the joint, carrying the object rigidly, would give the
  // object the deformer's orientation.
  CorvaneQuat m = QuatConjMultiply(constrained.worldPose.q, joint.worldPose.q);
  m = QuatMultiply(deformer.pose.q, m);
  // Removes the parent's world rotation to get a local one; a root has none to remove.
  if (joint.parent) m = QuatConjMultiply(joint.parent->worldPose.q, m);
  record.rotation = AsConstraint(joint, m);
  record.weight = deformer.strength;
}

// --- secondary motion ----------------------------------------------------------------------------

bool CCorvaneDeformStage::SpringObjects(CCorvaneModel& model) {
  const std::vector<CCorvaneObject*>& objects = model.objectTable;
  const int count = static_cast<int>(objects.size());
  if (count > kMaxObjects) return false;

  // 1. New angles and velocities from the old angles of the neighbours.
  for (int i = 0; i < count; ++i) {
    CCorvaneObject& o = *objects[i];
    // Only old angles are read in this loop; the new ones wait in the slots, or later objects
    // would react to neighbours already moved.
    CorvaneVec3 pull = o.parent ? o.parent->springAngles : CorvaneVec3{};
    int children = 0;
    for (CCorvaneObject* c = o.FirstChild(); c; c = c->NextSibling(), ++children) {
      AddTo(pull, c->springAngles);
    }
    // A missing parent, or the missing children of a leaf, count as one neighbour at angle zero,
    // which draws the object back to rest. A leaf at 10 under a parent at 30 gets a pull of 30 - 2
    // x 10 = 10.
    const float b = children > 0 ? static_cast<float>(1 + children) : 2.0f;
    pull = Sub(pull, Scale(o.springAngles, b));

    const CCorvaneObject* factors = &o;
    // A disabled object is not updated itself: it swings with its parent's (or child's) factors.
    if (o.flags & CCorvaneObject::kDisabled) {
      if (o.parent) {
        factors = o.parent;
      } else if (o.FirstChild()) {
        factors = o.FirstChild();
      }
    }
    float g = factors->morphGain;
    float k = factors->morphInertia;
    // Zero factors clear the velocity and hold the angles where they are.
    if (o.flags & kFrozenSpring) g = k = 0.0f;

    ObjectSlot& slot = m_objects[i];
    slot.velocities = Add(Scale(pull, 0.1f * g), Scale(o.springVelocities, k));
    slot.angles = Add(o.springAngles, slot.velocities);
    o.springRotation = QuatFromEuler(slot.angles.x, slot.angles.y, slot.angles.z);
  }

  // 2. Write back and rebuild the local rotations.
  const bool relative = !(model.flags & kAbsoluteSprings);
  // Needs its own loop: the relative rotation uses the parent's springRotation of this step, and a
  // parent may stand later in the table.
  for (int i = 0; i < count; ++i) {
    CCorvaneObject& o = *objects[i];
    o.springAngles = m_objects[i].angles;
    o.springVelocities = m_objects[i].velocities;
    const CorvaneQuat s =
        (o.parent && relative) ? QuatConjMultiply(o.parent->springRotation, o.springRotation) : o.springRotation;
    o.localPose.q = LocalRotation(o, QuatMultiply(o.quatC, s));
  }
  return true;
}

void CCorvaneDeformStage::FollowRows(CCorvaneObject& object) {
  const float g = object.morphGain;
  const float k = object.morphInertia;
  const int rowCount = static_cast<int>(object.rowTable.size());
  for (int i = 0; i < rowCount; ++i) {
    CCorvaneRow& row = *object.rowTable[i];
    float dScale = 0.0f, dV = 0.0f, dCentreX = 0.0f, dCentreY = 0.0f;
    bool any = false;
    for (const CCorvaneDeformer* d : object.deformerTable) {
      if (d->type != CCorvaneDeformer::kMorphTarget || !d->IsEnabled() || !d->target) continue;
      if (i >= static_cast<int>(d->target->rowTable.size())) continue;
      const CCorvaneRow& s = *d->target->rowTable[i];
      const float w = g * d->strength;
      dScale += w * (s.scale - row.scale);
      dV += w * (s.v - row.v);
      dCentreX += w * (s.centreX - row.centreX);
      dCentreY += w * (s.centreY - row.centreY);
      any = true;
    }
    // Without a source for this row nothing moves, and the points keep their velocities for a
    // later call.
    if (!any) continue;

    // Every point from the old values of the row, then the row values.
    for (int j = 0; j < row.pointCount; ++j) {
      CCorvanePoint& p = row.points[j];
      float dRadius = 0.0f, dPhase = 0.0f, dZ = 0.0f;
      for (const CCorvaneDeformer* d : object.deformerTable) {
        if (d->type != CCorvaneDeformer::kMorphTarget || !d->IsEnabled() || !d->target) continue;
        if (i >= static_cast<int>(d->target->rowTable.size())) continue;
        const CCorvaneRow& s = *d->target->rowTable[i];
        // A source row with fewer points leaves the extra points alone.
        if (j >= s.pointCount) continue;
        const CCorvanePoint& sp = s.points[j];
        const float w = g * d->strength;
        int diff = WrapUnits(static_cast<int64_t>(sp.phase) - p.phase);
        // From phase 2870 to 10 the wrapped difference is 20 and stays; from 10 to 2870 it is 2860
        // and becomes -20. Exactly half a turn stays positive.
        if (diff >= kHalfTurn + 1) diff -= kTurn;  // the short way round
        dRadius += w * (sp.radius - p.radius);
        dPhase += w * static_cast<float>(diff);
        dZ += w * (sp.zOffset - p.zOffset);
      }
      // The velocity keeps the share k of its last value, so a point that no source reaches in
      // this row still coasts on it. zOffset has no velocity and takes its difference directly.
      p.radiusVelocity = dRadius + k * p.radiusVelocity;
      p.radius += p.radiusVelocity;
      p.phaseVelocity = dPhase + k * p.phaseVelocity;
      p.phase = WrapUnits(static_cast<int64_t>(p.phase) + RoundAngle(p.phaseVelocity));
      p.zOffset += dZ;
    }
    row.scale += dScale;
    row.v += dV;
    row.centreX += dCentreX;
    row.centreY += dCentreY;
  }
}

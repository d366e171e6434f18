// CCorvaneMath: poses of mesh objects: world poses down a model's hierarchy, the object's tip,
// and the rebuild of an object's rotations from its orientation angles.
#include "engine3d/corvane/CCorvaneMath.h"

#include <array>

#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneObject.h"

namespace {

constexpr int kMaxChain = 1024;

void UpdateObjectWorldPose(CCorvaneObject& object) {
  object.worldPose =
      object.parent ? CCorvaneMath::ComposePose(object.parent->worldPose, object.localPose) : object.localPose;
  CCorvaneMath::QuatNormalize(object.worldPose.q);
}

}  // namespace

CorvanePose CCorvaneMath::ComputeWorldPose(const CCorvaneObject& object) {
  std::array<const CCorvaneObject*, kMaxChain> chain;
  int depth = 0;
  for (const CCorvaneObject* o = &object; o && depth < kMaxChain; o = o->parent) chain[depth++] = o;
  CorvanePose pose = chain[depth - 1]->localPose;
  for (int i = depth - 2; i >= 0; --i) pose = ComposePose(pose, chain[i]->localPose);
  return pose;
}

void CCorvaneMath::UpdateWorldPoses(CCorvaneModel& model) {
  CCorvaneObject* const root = model.Root();
  if (!root) return;
  // Pre-order walk over the child lists through the parent links: no recursion, so a deep
  // hierarchy cannot exhaust the stack, and no allocation in the per-frame pass.
  CCorvaneObject* object = root;
  UpdateObjectWorldPose(*object);
  for (;;) {
    if (CCorvaneObject* child = object->FirstChild()) {
      object = child;
    } else {
      while (object != root && !object->NextSibling()) object = object->parent;
      if (object == root) return;
      object = object->NextSibling();
    }
    UpdateObjectWorldPose(*object);
  }
}

CorvanePose CCorvaneMath::TipPose(const CCorvaneObject& object) {
  CorvanePose pose = ComputeWorldPose(object);
  const CorvaneVec3 tip = RotateByQuat(pose.q, {0.0f, 0.0f, -object.length});
  pose.t = {pose.t.x + tip.x, pose.t.y + tip.y, pose.t.z + tip.z};
  return pose;
}

void CCorvaneMath::InitObjectRotation(CCorvaneObject& object) {
  object.quatA = QuatFromAxisAngles(object.anglesA.x, object.anglesA.y, object.anglesA.z);
  object.quatC = QuatIdentity();
  object.quatB = QuatFromAxisAngles(object.anglesB.x, object.anglesB.y, object.anglesB.z);
  object.localPose.q = QuatMultiply(QuatMultiply(object.quatA, object.quatB), object.quatC);
  object.spinRotation = QuatIdentity();
  object.springAngles = {};
  object.springVelocities = {};
  const int halfFirst = TruncAngle(object.coneAngles[0]) >> 1;
  object.coneValues[0] = TableCos(halfFirst);
  object.coneValues[1] = TableSin(halfFirst);
  object.coneValues[2] = TableCos(TruncAngle(object.coneAngles[1]));
}

// Whole-object motion of the deformation stage: aim and orientation constraints along follow
// chains, the spin they keep, springs between objects, and rows following another object's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformStage.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/tests/CorvaneDeformFixture.h"

namespace {

using corvane_fixture::EnableDeformer;
using Stage = CCorvaneDeformStage;
using M = CCorvaneMath;

float Dot(const CorvaneVec3& a, const CorvaneVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

CorvaneVec3 Unit(CorvaneVec3 v) {
  M::Normalize(v);
  return v;
}

// |dot| of two rotations as 4-vectors: 1 when they are the same rotation.
float SameRotation(const CorvaneQuat& a, const CorvaneQuat& b) {
  return std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
}

class CCorvaneDeformStagePosesTest : public ::testing::Test {
 protected:
  CCorvaneDeformStagePosesTest() : m_builder(&m_core, 1), m_model(m_builder.model) {}

  // A tube of the given length attached under parentId with its local pose at `at`.
  CCorvaneObject* Attach(int parentId, int id, CorvaneVec3 at, float length, uint32_t flags = 0) {
    CCorvanePrimitiveDesc d;
    d.type = 3;
    d.rowCount = 3;
    d.pointCount = 4;
    d.radiusFactor = 0.1f;
    d.size = length;
    CCorvaneObject* o = m_builder.CreateObject(&d);
    o->localPose = {};
    o->localPose.t = at;
    EXPECT_EQ(m_builder.AttachObject(nullptr, o, parentId, id, flags | CCorvaneModelBuilder::kAttachLocalPose), 0);
    o->morphInertia = 0.0f;
    return o;
  }
  // World direction of the object's axis, toward its tip.
  static CorvaneVec3 Axis(const CCorvaneObject& o) { return M::RotateByQuat(o.worldPose.q, {0.0f, 0.0f, -1.0f}); }
  static CorvaneVec3 Tip(const CCorvaneObject& o) {
    const CorvaneVec3 a = Axis(o);
    return {o.worldPose.t.x + a.x * o.length, o.worldPose.t.y + a.y * o.length, o.worldPose.t.z + a.z * o.length};
  }

  CCorvaneCore m_core;
  Stage& m_stage = m_core.DeformStage();
  CCorvaneModelBuilder m_builder;
  std::unique_ptr<CCorvaneModel> m_model;
};

TEST_F(CCorvaneDeformStagePosesTest, AimConstraintPointsTheObjectAtItsTarget) {
  CCorvaneObject* arm = Attach(0, 1, {1.0f, 2.0f, 0.0f}, 3.0f);
  ASSERT_TRUE(arm->flags & Stage::kConstrained);
  CCorvaneDeformer* aim = EnableDeformer(*arm, Stage::kAimAtPoint, 1.0f);
  const CorvaneVec3 target{4.0f, 6.0f, -2.0f};
  aim->pose.t = target;
  m_model->Render(CCorvaneModel::kRenderPoses | CCorvaneModel::kRenderForce);
  const CorvaneVec3 want = Unit({target.x - 1.0f, target.y - 2.0f, target.z});
  EXPECT_GT(Dot(Axis(*arm), want), 0.9995f);
  // The constraint is kept in the local pose, so the next pass holds it.
  m_model->Render(CCorvaneModel::kRenderPoses | CCorvaneModel::kRenderForce);
  EXPECT_GT(Dot(Axis(*arm), want), 0.9995f);
}

TEST_F(CCorvaneDeformStagePosesTest, AimTurnsEveryJointOfAFollowChain) {
  // The upper arm anchors the chain (it follows nothing); the forearm follows it from its tip.
  CCorvaneObject* upper = Attach(0, 1, {0.0f, 0.0f, 0.0f}, 2.0f);
  CCorvaneObject* fore = Attach(1, 2, {0.0f, 0.0f, -2.0f}, 2.0f, CCorvaneModelBuilder::kAttachFollows);
  ASSERT_FALSE(fore->flags & CCorvaneObject::kFollowsNone);
  ASSERT_TRUE(upper->flags & CCorvaneObject::kFollowsNone);
  CCorvaneDeformer* aim = EnableDeformer(*fore, Stage::kAimAtPoint, 0.5f);
  aim->pose.t = {2.5f, 1.0f, -1.0f};
  const CorvaneQuat upperBefore = upper->localPose.q;
  for (int pass = 0; pass < 40; ++pass) m_stage.UpdatePoses(*m_model);
  EXPECT_LT(SameRotation(upper->localPose.q, upperBefore), 0.999f);  // the anchor turned too
  const CorvaneVec3 tip = Tip(*fore);
  const float miss = std::hypot(tip.x - 2.5f, tip.y - 1.0f, tip.z + 1.0f);
  EXPECT_LT(miss, 0.05f);
}

TEST_F(CCorvaneDeformStagePosesTest, AimAlongADirection) {
  CCorvaneObject* vane = Attach(0, 1, {0.0f, 0.0f, 0.0f}, 1.0f);
  CCorvaneDeformer* wind = EnableDeformer(*vane, Stage::kAimAlongDirection, 1.0f);
  wind->angles = {720.0f, 0.0f, 0.0f};  // +x
  m_stage.UpdatePoses(*m_model);
  EXPECT_GT(Dot(Axis(*vane), {1.0f, 0.0f, 0.0f}), 0.9995f);
}

TEST_F(CCorvaneDeformStagePosesTest, MatchOrientationBlendsRecordsByWeight) {
  CCorvaneObject* o = Attach(0, 1, {0.0f, 0.0f, 0.0f}, 1.0f);
  const CorvaneQuat left = M::QuatFromAxisAngles(0.0f, 720.0f, 480.0f);  // about +y
  const CorvaneQuat right = M::QuatFromAxisAngles(0.0f, 720.0f, -480.0f);
  CCorvaneDeformer* a = EnableDeformer(*o, Stage::kMatchOrientation, 1.0f);
  a->pose.q = left;
  // One record: its own rotation.
  m_stage.UpdatePoses(*m_model);
  EXPECT_GT(SameRotation(o->localPose.q, left), 0.9999f);
  // Two of equal weight meet halfway: no turn about y at all.
  CCorvaneDeformer* b = EnableDeformer(*o, Stage::kMatchOrientation, 1.0f);
  b->pose.q = right;
  m_stage.UpdatePoses(*m_model);
  EXPECT_GT(SameRotation(o->localPose.q, M::QuatIdentity()), 0.9999f);
}

TEST_F(CCorvaneDeformStagePosesTest, WithoutEnabledDeformersOnlyTheKeptSpinTurns) {
  CCorvaneObject* o = Attach(0, 1, {0.0f, 0.0f, 0.0f}, 1.0f);
  CCorvaneDeformer* d = EnableDeformer(*o, Stage::kAimAtPoint, 1.0f);
  d->state |= CCorvaneDeformer::kDisabled;
  EnableDeformer(*o, Stage::kWind, 1.0f);  // another kind adds no record
  const CorvaneQuat before = o->localPose.q;
  m_stage.UpdatePoses(*m_model);
  EXPECT_GT(SameRotation(o->localPose.q, before), 0.99999f);
  // With inertia, a remaining spin keeps turning the joint.
  o->morphInertia = 1.0f;
  o->spinRotation = M::QuatFromAxisAngles(0.0f, 720.0f, 40.0f);
  m_stage.UpdatePoses(*m_model);
  const CorvaneQuat once = o->localPose.q;
  EXPECT_LT(SameRotation(once, before), 0.9999f);
  m_stage.UpdatePoses(*m_model);
  EXPECT_LT(SameRotation(o->localPose.q, once), 0.9999f);
  // Morph gain 0 leaves the constraint rotation to the spin alone.
  o->morphInertia = 0.0f;
  o->morphGain = 0.0f;
  d->state &= ~CCorvaneDeformer::kDisabled;
  d->pose.t = {5.0f, 0.0f, 0.0f};
  const CorvaneQuat constraint = o->quatC;
  m_stage.UpdatePoses(*m_model);
  EXPECT_GT(SameRotation(o->quatC, constraint), 0.99999f);
}

TEST_F(CCorvaneDeformStagePosesTest, SpringChainSettles) {
  Attach(0, 1, {0.0f, 0.0f, 0.0f}, 1.0f);
  Attach(1, 2, {0.0f, 0.0f, -1.0f}, 1.0f);
  CCorvaneObject* tip = Attach(2, 3, {0.0f, 0.0f, -1.0f}, 1.0f);
  m_model->flags |= CCorvaneModel::kSprings;
  for (CCorvaneObject* o : m_model->objectTable) o->morphInertia = 0.5f;
  tip->springAngles = {200.0f, -100.0f, 50.0f};
  const auto energy = [&] {
    double e = 0.0;
    for (CCorvaneObject* o : m_model->objectTable) {
      e += Dot(o->springAngles, o->springAngles) + Dot(o->springVelocities, o->springVelocities);
    }
    return e;
  };
  const double start = energy();
  ASSERT_TRUE(m_stage.SpringObjects(*m_model));
  EXPECT_NE(m_model->objectTable[2]->springAngles.x, 0.0f);  // the swing spreads to the parent
  for (int step = 0; step < 600; ++step) {
    m_model->Render(CCorvaneModel::kRenderSprings | CCorvaneModel::kRenderForce);
  }
  EXPECT_LT(energy(), 1e-6 * start);
  EXPECT_GT(SameRotation(tip->localPose.q, M::QuatMultiply(M::QuatMultiply(tip->quatA, tip->quatB), tip->quatC)),
            0.9999f);
}

TEST_F(CCorvaneDeformStagePosesTest, FrozenSpringsAndOversizedModels) {
  CCorvaneObject* o = Attach(0, 1, {0.0f, 0.0f, 0.0f}, 1.0f);
  o->flags |= Stage::kFrozenSpring;
  o->springAngles = {30.0f, 0.0f, 0.0f};
  ASSERT_TRUE(m_stage.SpringObjects(*m_model));
  EXPECT_EQ(o->springAngles.x, 30.0f);

  // A model with more objects than the scratch area holds is left alone.
  CCorvaneModel big(&m_core, 0);
  for (int id = 1; id <= 1200; ++id) ASSERT_NE(big.CreateChild(id - 1, id), nullptr);
  ASSERT_EQ(big.BuildObjectTable(), 0);
  big.objectTable.back()->springAngles = {10.0f, 0.0f, 0.0f};
  EXPECT_FALSE(m_stage.SpringObjects(big));
  EXPECT_EQ(big.objectTable.back()->springAngles.x, 10.0f);
  EXPECT_EQ(big.objectTable[1198]->springAngles.x, 0.0f);
}

TEST_F(CCorvaneDeformStagePosesTest, FollowRowsMovesTheShortWayAndSumsTheSources) {
  CCorvaneObject* o = Attach(0, 1, {0.0f, 0.0f, 0.0f}, 1.0f);
  CCorvanePrimitiveDesc d;
  d.type = 3;
  d.rowCount = 3;
  d.pointCount = 4;
  d.radiusFactor = 1.0f;
  d.size = 1.0f;
  std::unique_ptr<CCorvaneObject> first(m_builder.CreateObject(&d));
  std::unique_ptr<CCorvaneObject> second(m_builder.CreateObject(&d));
  d.rowCount = 2;  // a smaller source: the third row has nothing to follow
  d.pointCount = 2;
  std::unique_ptr<CCorvaneObject> small(m_builder.CreateObject(&d));
  o->morphGain = 1.0f;
  o->morphInertia = 0.0f;
  CCorvanePoint& p = o->rowTable[0]->points[0];
  p.phase = 2870;
  first->rowTable[0]->points[0].phase = 10;
  CCorvaneDeformer* one = EnableDeformer(*o, CCorvaneDeformer::kMorphTarget, 1.0f);
  one->target = first.get();
  m_stage.FollowRows(*o);
  EXPECT_EQ(p.phase, 10);  // 20 units forward across 0, not 2860 back
  EXPECT_FLOAT_EQ(p.phaseVelocity, 20.0f);

  // Two sources of half weight: the radius moves to their mean in one step.
  one->strength = 0.5f;
  CCorvaneDeformer* two = EnableDeformer(*o, CCorvaneDeformer::kMorphTarget, 0.5f);
  two->target = second.get();
  p.phase = 10;
  first->rowTable[1]->points[1].radius = 2.0f;
  second->rowTable[1]->points[1].radius = 4.0f;
  second->rowTable[1]->scale = 3.0f;
  CCorvanePoint& q = o->rowTable[1]->points[1];
  q.radius = 1.0f;
  m_stage.FollowRows(*o);
  EXPECT_FLOAT_EQ(q.radius, 3.0f);
  EXPECT_FLOAT_EQ(o->rowTable[1]->scale, 2.0f);

  // A mismatched source is only read where it has rows and points.
  two->target = small.get();
  one->state |= CCorvaneDeformer::kDisabled;
  small->rowTable[0]->points[1].radius = 9.0f;
  const float third = o->rowTable[2]->points[3].radius;
  m_stage.FollowRows(*o);
  EXPECT_EQ(o->rowTable[2]->points[3].radius, third);
  EXPECT_GT(o->rowTable[0]->points[1].radius, 1.0f);
}

}  // namespace

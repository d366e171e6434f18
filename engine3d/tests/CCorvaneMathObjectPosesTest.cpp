// Tests of object poses: world poses down a model's hierarchy, the object's tip and the rebuild of
// an object's rotations from its orientation angles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/tests/CorvaneTurns.h"

namespace {

using namespace corvane_turns;

void ExpectPose(const CorvanePose& p, const CorvanePose& e, float tol = 1e-5f) {
  EXPECT_NEAR(p.q.w, e.q.w, tol);
  EXPECT_NEAR(p.q.x, e.q.x, tol);
  EXPECT_NEAR(p.q.y, e.q.y, tol);
  EXPECT_NEAR(p.q.z, e.q.z, tol);
  EXPECT_NEAR(p.t.x, e.t.x, tol);
  EXPECT_NEAR(p.t.y, e.t.y, tol);
  EXPECT_NEAR(p.t.z, e.t.z, tol);
}

class CorvaneObjectPoseTest : public ::testing::Test {
 protected:
  CCorvaneCore core;
};

TEST_F(CorvaneObjectPoseTest, WorldPosesComposeDownTheHierarchyRootFirst) {
  CCorvaneModel model(&core, 0);
  CCorvaneObject* root = model.Root();
  CCorvaneObject* child = model.CreateChild(0, 1);
  CCorvaneObject* grandchild = model.CreateChild(1, 2);
  CCorvaneObject* sibling = model.CreateChild(0, 3);
  ASSERT_TRUE(child && grandchild && sibling);
  root->localPose = {kQuarterZ, {10, 0, 0}};
  child->localPose = {kQuarterX, {0, 1, 0}};
  grandchild->localPose = {{1, 0, 0, 0}, {0, 0, 2}};
  sibling->localPose = {{1, 0, 0, 0}, {3, 0, 0}};

  ExpectPose(CCorvaneMath::ComputeWorldPose(*root), root->localPose, 0);
  // Hand-worked: the child sits at root (10, 0, 0) + z-quarter (0, 1, 0) = (9, 0, 0) with rotation
  // qz qx; its (0, 0, 2) turns to (0, -2, 0) under qx and then to (2, 0, 0) under qz.
  ExpectPose(CCorvaneMath::ComputeWorldPose(*child), {CCorvaneMath::QuatMultiply(kQuarterZ, kQuarterX), {9, 0, 0}});
  ExpectPose(CCorvaneMath::ComputeWorldPose(*grandchild),
             {CCorvaneMath::QuatMultiply(kQuarterZ, kQuarterX), {11, 0, 0}});
  ExpectPose(CCorvaneMath::ComputeWorldPose(*sibling), {kQuarterZ, {10, 3, 0}});

  CCorvaneMath::UpdateWorldPoses(model);
  for (CCorvaneObject* o : {root, child, grandchild, sibling}) {
    ExpectPose(o->worldPose, CCorvaneMath::ComputeWorldPose(*o));
  }
}

TEST_F(CorvaneObjectPoseTest, UpdateWorldPosesNormalisesAndWalksDeepTreesWithoutRecursion) {
  // A chain far deeper than any call stack would take, built straight from objects.
  constexpr int kDepth = 20000;
  CCorvaneModel model(&core, 0);
  std::vector<std::unique_ptr<CCorvaneObject>> chain;
  CCorvaneObject* parent = model.Root();
  parent->localPose = {{2, 0, 0, 0}, {0, 0, 0}};  // not unit: the world rotation is normalised
  for (int i = 0; i < kDepth; ++i) {
    chain.push_back(std::make_unique<CCorvaneObject>(&core));
    chain.back()->localPose.t = {1, 0, 0};
    parent->AddChild(chain.back().get());
    parent = chain.back().get();
  }
  CCorvaneMath::UpdateWorldPoses(model);
  EXPECT_FLOAT_EQ(model.Root()->worldPose.q.w, 1.0f);
  EXPECT_FLOAT_EQ(chain.back()->worldPose.t.x, static_cast<float>(kDepth));
  // ComputeWorldPose follows at most 1024 levels.
  EXPECT_FLOAT_EQ(CCorvaneMath::ComputeWorldPose(*chain.back()).t.x, 1024.0f);
  chain.clear();  // children before the model's root
}

TEST_F(CorvaneObjectPoseTest, TipPoseMovesAlongMinusZByTheLength) {
  CCorvaneModel model(&core, 0);
  CCorvaneObject* child = model.CreateChild(0, 1);
  ASSERT_NE(child, nullptr);
  model.Root()->localPose = {kQuarterX, {1, 1, 1}};
  child->length = 2.0f;
  // The x quarter turns (0, 0, -2) into (0, 2, 0).
  ExpectPose(CCorvaneMath::TipPose(*child), {kQuarterX, {1, 3, 1}});
  model.Root()->length = 5.0f;
  model.Root()->localPose = {{1, 0, 0, 0}, {0, 0, 0}};
  ExpectPose(CCorvaneMath::TipPose(*model.Root()), {{1, 0, 0, 0}, {0, 0, -5}});
}

TEST_F(CorvaneObjectPoseTest, InitObjectRotationRebuildsFromTheOrientationAngles) {
  CCorvaneObject object(&core);
  object.SetDefaults();
  object.anglesA = {720, 0, 720};  // a quarter turn about x
  object.anglesB = {0, 0, 720};    // a quarter turn about z
  object.quatC = {0, 1, 0, 0};
  object.spinRotation = {0, 0, 1, 0};
  object.springAngles = {1, 2, 3};
  object.springVelocities = {4, 5, 6};
  object.coneAngles[0] = 721.7f;
  object.coneAngles[1] = 1440.0f;
  object.localPose.t = {7, 8, 9};
  CCorvaneMath::InitObjectRotation(object);
  ExpectPose({object.quatA, {}}, {kQuarterX, {}});
  ExpectPose({object.quatB, {}}, {kQuarterZ, {}});
  ExpectPose({object.quatC, {}}, {{1, 0, 0, 0}, {}}, 0);
  ExpectPose(object.localPose, {CCorvaneMath::QuatMultiply(kQuarterX, kQuarterZ), {7, 8, 9}});
  ExpectPose({object.spinRotation, object.springAngles}, {{1, 0, 0, 0}, {0, 0, 0}}, 0);
  EXPECT_EQ(object.springVelocities.z, 0.0f);
  // First cone angle 721 (truncated) halved to 360; second 1440.
  EXPECT_NEAR(object.coneValues[0], kHalfRoot2, 1e-6);
  EXPECT_NEAR(object.coneValues[1], kHalfRoot2, 1e-6);
  EXPECT_NEAR(object.coneValues[2], -1.0f, 1e-6);
}

}  // namespace

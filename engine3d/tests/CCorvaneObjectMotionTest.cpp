// Oscillators and their effect on children, deformers, morph targets and the point operations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

using corvane_fixture::MakeTube;

class CCorvaneObjectMotionTest : public ::testing::Test {
 protected:
  CCorvaneCore m_core;
};

TEST(CorvaneOscillatorTest, DecaysAsItsStiffnessAndDampingSay) {
  CorvaneOscillator osc{1.0f, 0.0f, 0.1f, 0.9f};
  const float offsets[] = {0.9f, 0.72f, 0.486f, 0.2268f};
  const float velocities[] = {-0.1f, -0.18f, -0.234f, -0.2592f};
  for (int i = 0; i < 4; ++i) {
    osc.Step();
    EXPECT_NEAR(osc.offset, offsets[i], 1e-6f);
    EXPECT_NEAR(osc.velocity, velocities[i], 1e-6f);
  }
  // Without stiffness a push dies away geometrically by the damping: v_n = c^n v_0.
  struct Case {
    float damping;
    int steps;
  } cases[] = {{0.8f, 1}, {0.8f, 10}, {0.5f, 7}, {0.0f, 3}};
  for (const Case& c : cases) {
    CorvaneOscillator free{0.0f, 1.0f, 0.0f, c.damping};
    float distance = 0.0f;
    for (int i = 0; i < c.steps; ++i) {
      free.Step();
      distance += std::pow(c.damping, static_cast<float>(i + 1));
    }
    EXPECT_NEAR(free.velocity, std::pow(c.damping, static_cast<float>(c.steps)), 1e-6f);
    EXPECT_NEAR(free.offset, distance, 1e-5f);
  }
  // A stiff, damped oscillator settles back to rest.
  CorvaneOscillator settle{1.0f, 0.0f, 0.4f, 0.8f};
  for (int i = 0; i < 200; ++i) settle.Step();
  EXPECT_NEAR(settle.offset, 0.0f, 1e-6f);
}

TEST_F(CCorvaneObjectMotionTest, UpdateStepsTheObjectsOscillators) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  o->restScale = 1.0f;
  o->scaleOsc.offset = 0.5f;
  o->lengthOsc.velocity = 1.0f;
  ASSERT_EQ(o->Update(), 0);
  EXPECT_NEAR(o->scale, 1.0f + 0.45f, 1e-6f);
  EXPECT_NEAR(o->length, 2.0f + 0.8f, 1e-6f);
  // The rows follow: radii by the scale, the last row at -length.
  EXPECT_NEAR(o->rowTable[0]->points[0].radiusX, 1.45f, 1e-5f);
  EXPECT_NEAR(o->rowTable[2]->centreZ, -2.8f, 1e-5f);
}

TEST_F(CCorvaneObjectMotionTest, TwistTurnsTheChildren) {
  std::unique_ptr<CCorvaneObject> parent(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  std::unique_ptr<CCorvaneObject> child(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  parent->AddChild(child.get());
  child->restPosition = {1.0f, 0.0f, 0.0f};
  parent->flags |= CCorvaneObject::kTwistSense;
  parent->restTwist = 0.25f;  // a = 719.75 units, rounded to 720
  parent->StepOscillators();
  EXPECT_NEAR(child->dynamicOffset.x, -1.0f, 1e-6f);
  EXPECT_NEAR(child->dynamicOffset.y, 1.0f, 1e-6f);
  EXPECT_NEAR(child->localPose.t.x, 0.0f, 1e-6f);
  EXPECT_NEAR(child->localPose.t.y, 1.0f, 1e-6f);
  // The child's orientation turned a quarter turn about z.
  EXPECT_NEAR(child->localPose.q.w, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(child->localPose.q.z, std::sqrt(0.5f), 1e-5f);
  // Offsets start afresh every step: the same twist gives the same place.
  parent->StepOscillators();
  EXPECT_NEAR(child->localPose.t.y, 1.0f, 1e-6f);
  // A twist that keeps the children leaves them alone.
  parent->flags |= CCorvaneObject::kTwistKeepsChildren;
  child->localPose.t = {5.0f, 5.0f, 5.0f};
  parent->StepOscillators();
  EXPECT_EQ(child->localPose.t.x, 5.0f);
}

TEST_F(CCorvaneObjectMotionTest, ScaleAndLengthMoveTheChildren) {
  std::unique_ptr<CCorvaneObject> parent(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  std::unique_ptr<CCorvaneObject> child(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  parent->AddChild(child.get());
  child->restPosition = {2.0f, 0.0f, -2.0f};
  parent->scaleOsc.offset = 1.0f / 0.9f;  // x = 1 after the step, scale = 2
  parent->lengthOsc = {0.0f, 0.5f, 0.0f, 1.0f};
  parent->StepOscillators();
  EXPECT_NEAR(child->dynamicOffset.x, 0.5f * 2.0f, 1e-5f);  // x / scale times the rest position
  EXPECT_NEAR(child->localPose.t.x, 3.0f, 1e-5f);
  EXPECT_NEAR(child->dynamicOffset.z, -0.5f, 1e-6f);
  EXPECT_NEAR(child->localPose.t.z, -2.5f, 1e-6f);
}

TEST_F(CCorvaneObjectMotionTest, DeformersUpToSixtyFour) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  o->restLength = 2.0f;
  CCorvaneDeformer* tip = o->AddDeformer(32);
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->IsEnabled());
  EXPECT_FLOAT_EQ(tip->strength, 0.1f);
  EXPECT_FLOAT_EQ(tip->length, 2.0f);
  EXPECT_NEAR(tip->pose.t.z, -2.0f, 1e-6f);  // at the object's tip
  CCorvaneDeformer* down = o->AddDeformer(64);
  EXPECT_NEAR(down->direction.y, -1.0f, 1e-6f);
  CCorvaneDeformer* wind = o->AddDeformer(16);
  EXPECT_EQ(wind->angles.x, 0.0f);  // identity pose: degenerate, angles 0
  for (int i = 3; i < CCorvaneObject::kMaxDeformers; ++i) ASSERT_NE(o->AddDeformer(2), nullptr);
  EXPECT_EQ(o->deformerCount, 64);
  EXPECT_EQ(o->AddDeformer(2), nullptr);
  EXPECT_EQ(o->deformerCount, 64);
  EXPECT_EQ(o->deformerTable[0], tip);
}

TEST_F(CCorvaneObjectMotionTest, MorphTargetsPullShapesTogether) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  // An owned target of a different shape (fewer rows and points): only the common part blends.
  CCorvaneObject* target = MakeTube(&m_core, 2, 3, 3.0f, 2.0f, 0.0f, 0.0f);
  target->rowTable[0]->points[0].phase = 2870;
  o->rowTable[0]->points[0].phase = 10;
  CCorvaneDeformer* morph = o->AddDeformer(CCorvaneDeformer::kMorphTarget);
  morph->target = target;
  morph->state = CCorvaneDeformer::kOwnsTarget;  // enabled, owns its target
  morph->strength = 0.5f;
  o->morphInertia = 0.0f;
  ASSERT_EQ(o->Update(), 0);
  EXPECT_NEAR(o->rowTable[0]->points[0].radius, 2.0f, 1e-6f);
  EXPECT_EQ(o->rowTable[0]->points[0].phase, 0);               // 10 -> 2870 is 20 units the short way
  EXPECT_NEAR(o->rowTable[2]->points[0].radius, 1.0f, 1e-6f);  // no third row in the target
  EXPECT_NEAR(o->rowTable[0]->points[3].radius, 1.0f, 1e-6f);  // no fourth point
  morph->state |= CCorvaneDeformer::kDisabled;
  ASSERT_EQ(o->Update(), 0);
  EXPECT_NEAR(o->rowTable[0]->points[0].radius, 2.0f, 1e-6f);
}

TEST_F(CCorvaneObjectMotionTest, UpdateRunsTheClothStepOfGridClothObjects) {
  for (bool cloth : {true, false}) {
    std::unique_ptr<CCorvaneObject> sail(corvane_fixture::MakeSheet(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
    if (cloth) sail->flags |= CCorvaneObject::kGridCloth;
    CCorvaneDeformer* wind = sail->AddDeformer(16);  // along +z at heading 0, elevation 0
    wind->state &= ~CCorvaneDeformer::kDisabled;
    wind->strength = 1.0f;
    CCorvaneObject::LockRowPoints(sail->rowTable[0]);
    ASSERT_EQ(sail->Update(), 0);
    const float moved = sail->rowTable[2]->points[1].offset.z;
    if (cloth) {
      EXPECT_GT(moved, 0.0f);
    } else {
      EXPECT_EQ(moved, 0.0f);
    }
    EXPECT_EQ(sail->rowTable[0]->points[1].offset.z, 0.0f);  // locked
  }
}

TEST_F(CCorvaneObjectMotionTest, PointOperations) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  CCorvanePoint& p = o->rowTable[1]->points[1];  // radius 1, phase 720: at (0, 1)
  o->AdvancePointPhase(&p, 2880);
  EXPECT_NEAR(p.offset.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.offset.y, 0.0f, 1e-6f);
  o->AdvancePointPhase(&p, 1440);
  EXPECT_NEAR(p.offset.y, -2.0f, 1e-6f);   // across the centre
  o->AdvancePointPhase(&p, -2880 * 1000);  // any whole number of turns
  EXPECT_NEAR(p.offset.y, -2.0f, 1e-5f);
  p.offset = {};
  o->PushPointByPhase(&p, 0.5f);
  EXPECT_NEAR(p.offset.y, 0.5f, 1e-6f);
  CCorvanePoint& centre = o->rowTable[1]->points[2];
  centre.radius = 0.0f;
  o->AdvancePointPhase(&centre, 1000);
  o->PushPointByPhase(&centre, 3.0f);
  EXPECT_EQ(centre.offset.x, 0.0f);
  EXPECT_EQ(centre.offset.y, 0.0f);
  o->AdvancePointPhase(nullptr, 10);
  // Offsets are part of the shape.
  o->ComputeShape();
  EXPECT_NEAR(p.objectPos.y, 1.5f, 1e-6f);
  CCorvaneObject::LockRowPoints(o->rowTable[0]);
  for (int i = 0; i < o->rowTable[0]->pointCount; ++i) {
    EXPECT_EQ(o->rowTable[0]->points[i].flags & CCorvanePoint::kLocked, CCorvanePoint::kLocked);
  }
  EXPECT_EQ(o->rowTable[1]->points[0].flags, 0);
}

}  // namespace

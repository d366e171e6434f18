// Tests of the Corvane render context: defaults, the shared arrays, the start of a model's pass and
// the per-object steps.
#include "engine3d/corvane/CCorvaneContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

// Sine and cosine of 45 degrees: the quaternion {kHalfRoot2, 0, 0, kHalfRoot2}, real part first,
// is a quarter turn about z.
constexpr float kHalfRoot2 = 0.70710678f;

bool Aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// The reference is a default-constructed matrix, compared exactly over its 12 elements, so a
// nearly identity result fails.
void ExpectIdentity3x4(const CorvaneMatrix& m) {
  const CorvaneMatrix identity;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m.m[i], identity.m[i]) << i;
}

// The context belongs to the core, so core must stay declared before the reference that is bound
// to it. Each test gets a new pair and sees the defaults.
class CorvaneContextTest : public ::testing::Test {
 protected:
  CCorvaneCore core;
  CCorvaneContext& context = core.Context();
};

TEST_F(CorvaneContextTest, Defaults) {
  EXPECT_EQ(context.transformMode, 2);
  EXPECT_EQ(context.currentModel, nullptr);
  EXPECT_EQ(context.currentObject, nullptr);
  ExpectIdentity3x4(context.objectMatrix);
  EXPECT_EQ(context.flags, 0u);
  EXPECT_FALSE(context.HasSharedArrays());
  EXPECT_EQ(context.sharedVertices, nullptr);
  EXPECT_EQ(context.sharedIndices, nullptr);
  EXPECT_EQ(context.sharedRows, nullptr);
}

TEST_F(CorvaneContextTest, SharedArraysAreAllocatedOnceInAlignedAreas) {
  context.ReleaseSharedArrays();  // nothing to release: no effect
  EXPECT_FALSE(context.HasSharedArrays());
  context.AllocateSharedArrays();
  void* const vertices = context.sharedVertices;
  ASSERT_NE(vertices, nullptr);
  // A second call must keep the existing areas, or pointers already handed out would go stale.
  context.AllocateSharedArrays();
  EXPECT_EQ(context.sharedVertices, vertices);
  for (void* area : {context.sharedVertices, context.sharedIndices, context.sharedRows}) {
    EXPECT_TRUE(Aligned16(area));
  }
  auto* base = static_cast<std::byte*>(context.sharedVertices);
  // The three areas follow one another at fixed distances. Both 2117664 and 1588256 are multiples
  // of 16, which keeps the later areas aligned when the first one is; a changed size must keep to
  // that.
  EXPECT_EQ(static_cast<std::byte*>(context.sharedIndices) - base, 2117664);
  EXPECT_EQ(static_cast<std::byte*>(context.sharedRows) - base, 2117664 + 1588256);
  // Every area is writable over its whole size (ASan checks the bounds).
  std::memset(context.sharedVertices, 1, CCorvaneContext::kSharedVerticesBytes);
  std::memset(context.sharedIndices, 2, CCorvaneContext::kSharedIndicesBytes);
  std::memset(context.sharedRows, 3, CCorvaneContext::kSharedRowsBytes);
  // Room for 32 bytes per vertex at full capacity.
  EXPECT_GE(CCorvaneContext::kSharedVerticesBytes, CCorvaneContext::kSharedVertexCapacity * 32);
  context.ReleaseSharedArrays();
  EXPECT_FALSE(context.HasSharedArrays());
  EXPECT_EQ(context.sharedVertices, nullptr);
  EXPECT_EQ(context.sharedIndices, nullptr);
  EXPECT_EQ(context.sharedRows, nullptr);
}

TEST_F(CorvaneContextTest, BeginViewStartsTheModelsPass) {
  CCorvaneModel model(&core, 0);
  // The counters and two matrix elements are dirtied first, so the checks below see a real reset
  // and not values that were clean already.
  model.trianglesDrawn = 12;
  model.verticesDrawn = 34;
  context.objectMatrix.m[0] = 5.0f;
  context.objectMatrix.m[7] = 6.0f;
  context.BeginView(&model);
  EXPECT_EQ(context.currentModel, &model);
  EXPECT_EQ(model.trianglesDrawn, 0);
  EXPECT_EQ(model.verticesDrawn, 0);
  ExpectIdentity3x4(context.objectMatrix);
}

TEST_F(CorvaneContextTest, ObjectMatrixFollowsTheTransformMode) {
  CCorvaneObject object(&core);
  // A pose with both a turn and a shift, so an identity result can come from the mode alone.
  object.worldPose = {{kHalfRoot2, 0, 0, kHalfRoot2}, {1, 2, 3}};
  context.SetObjectMatrix(&object);  // a fresh context: mode 2, identity
  ExpectIdentity3x4(context.objectMatrix);
  context.transformMode = CCorvaneContext::kTransformWorldPose;
  context.SetObjectMatrix(&object);
  const CorvaneMatrix expected = CCorvaneMath::MatrixFromPose(object.worldPose);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(context.objectMatrix.m[i], expected.m[i]) << i;
  // The matrix still holds the pose from the step before, so identity mode has to write it anew
  // rather than leave it untouched.
  context.transformMode = CCorvaneContext::kTransformIdentity;
  context.SetObjectMatrix(&object);
  ExpectIdentity3x4(context.objectMatrix);
}

TEST_F(CorvaneContextTest, DisabledObjectGetsItsMatricesButNoTessellation) {
  CCorvaneObject object(&core);
  object.SetDefaults();
  object.flags |= CCorvaneObject::kDisabled;
  object.localPose.q = {kHalfRoot2, 0, 0, kHalfRoot2};
  object.worldPose = {{1, 0, 0, 0}, {4, 5, 6}};
  context.transformMode = CCorvaneContext::kTransformWorldPose;
  // A marker that tessellation would overwrite with the column count plus one; finding -7
  // afterwards shows that the step was skipped although the call asks for it.
  context.columnsPlusOne = -7;
  context.RenderObject(&object, 1);
  EXPECT_EQ(context.currentObject, &object);
  // The local rotation has three elements per row, so m[1] and m[3] are the off-diagonal pair of
  // the turn.
  EXPECT_NEAR(object.localRotation.m[1], -1.0f, 1e-6);  // z quarter turn
  EXPECT_NEAR(object.localRotation.m[3], 1.0f, 1e-6);
  // The object matrix has four elements per row, so here m[3] is the x translation of the world
  // pose.
  EXPECT_EQ(context.objectMatrix.m[3], 4.0f);
  EXPECT_EQ(object.vertexBuffer, nullptr);
  EXPECT_EQ(context.columnsPlusOne, -7);
}

TEST_F(CorvaneContextTest, TessellateZeroKeepsThePreviousVertices) {
  std::unique_ptr<CCorvaneObject> tube(corvane_fixture::MakeTube(&core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  context.RenderObject(tube.get(), 1);
  ASSERT_NE(tube->vertexBuffer, nullptr);
  ASSERT_GT(tube->vertexCount, 0);
  EXPECT_EQ(context.columnsPlusOne, tube->tessColumns + 1);
  // Copied by value, because the next line overwrites the buffer in place.
  const CorvaneVertex first = tube->vertexBuffer[0];
  tube->vertexBuffer[0].x = 1234.0f;
  // With 0 the marker 1234 survives, so the old vertices are kept; the call with 1 below computes
  // them again and must arrive at the same first x.
  context.RenderObject(tube.get(), 0);
  EXPECT_EQ(tube->vertexBuffer[0].x, 1234.0f);
  context.RenderObject(tube.get(), 1);
  EXPECT_EQ(tube->vertexBuffer[0].x, first.x);
}

}  // namespace

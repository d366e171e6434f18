// The translucent pass: the meshes listed, the sort array built from their faces, its order by
// depth (deepest first, equal depths in build order), and how the device draws it.
#include "engine3d/mesh/BoneMeshSort.h"

#include <gtest/gtest.h>

#include "engine3d/tests/MeshTestSupport.h"

namespace mesh_test {
namespace {

// The camera's far distance, by which clip depths are scaled.
constexpr float kFar = CGMCamera::kFarDistance;

// Grid x (the column) to clip space at clip depth depth(x) = depthAtZero + slope x, with w
// large enough that every vertex is inside.
CMat4 AtDepth(float depthAtZero, float slope = 0.0f) {
  // Twice the far distance, so that the deepest case used below, 2 * kFar, still does not exceed
  // w.
  constexpr float w = 2 * kFar;
  // Each vector makes one clip coordinate. X and y come out as half of w for every vertex, so only
  // z varies: with depthAtZero 0 and slope 3, column 100 lies at depth 300.
  return CMat4(CVect4(0, 0, 0, 0.5f * w), CVect4(0, 0, 0, 0.5f * w), CVect4(slope, 0, 0, depthAtZero),
               CVect4(0, 0, 0, w));
}

// A hand-made grid run through the stages that the sort needs, at the depths `clip` gives.
class SortedMesh {
 public:
  SortedMesh(int columns, int rows, const CMat4& clip, const CGMCamera& camera)
      : grid(columns, rows), mesh(&grid.node, nullptr) {
    // The conditions joined by && stop at the first stage that fails, so later stages of that
    // group do not run on incomplete data.
    EXPECT_TRUE(mesh.UpdateVertices() && mesh.UpdateFaces());
    mesh.SetFrameMatrices(CMat4::Identity(), CMat4::Identity());
    EXPECT_TRUE(mesh.BackFaceCulling(CVect3(0.5f, 10.0f, 0.5f)));
    EXPECT_TRUE(mesh.ProjPts(clip) && mesh.ClipTestFaces() && mesh.LightAmbiant());
    EXPECT_TRUE(mesh.Perspective(camera));
  }
  // Declared before the mesh, which is built on a pointer to this grid's node; the grid is
  // therefore constructed first and destroyed last.
  HandMadeGrid grid;
  CBoneMesh mesh;
};

class BoneMeshSortTest : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    // The sort list is reached through free functions, not through the fixture, so its counts are
    // reset for the totals below to cover one test's faces alone.
    ResetSortCounts();
  }
  // Held on the heap so that the mesh keeps the address the sort entries refer to, and so that a
  // test can end its life with reset().
  std::unique_ptr<SortedMesh> Mesh(int columns, const CMat4& clip) {
    return std::make_unique<SortedMesh>(columns, 2, clip, *camera);
  }
};

TEST_F(BoneMeshSortTest, TheDeepestKeyComesFirstAndTheNearestLast) {
  auto nearMesh = Mesh(2, AtDepth(0));
  auto farMesh = Mesh(2, AtDepth(2 * kFar));  // beyond the far distance: the largest key
  // The near mesh is listed first, the reverse of the expected order, so a sort that did nothing
  // would fail here.
  ASSERT_TRUE(AddToSortList(&nearMesh->mesh));
  ASSERT_TRUE(AddToSortList(&farMesh->mesh));
  // A grid of 2 by 2 vertices is one cell of two triangles, and two such meshes make 4 faces.
  EXPECT_EQ(GetSortFaceTotal(), 4u);
  ASSERT_TRUE(BuildSortArray());
  ASSERT_TRUE(OrderSortArray());
  const auto entries = GetSortArray();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.front().key, 65535);
  EXPECT_EQ(entries.front().mesh, &farMesh->mesh);
  EXPECT_EQ(entries.back().key, 0);
  EXPECT_EQ(entries.back().mesh, &nearMesh->mesh);
}

TEST_F(BoneMeshSortTest, EqualKeysKeepTheOrderTheyWereBuiltIn) {
  auto first = Mesh(3, AtDepth(kFar / 2));
  auto second = Mesh(3, AtDepth(kFar / 2));
  ASSERT_TRUE(AddToSortList(&first->mesh) && AddToSortList(&second->mesh));
  ASSERT_TRUE(BuildSortArray() && OrderSortArray());
  const auto entries = GetSortArray();
  ASSERT_EQ(entries.size(), 8u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].key, entries[0].key);
    // Three columns give 4 faces per mesh: entries 0 to 3 are the first mesh's faces 0 to 3, and
    // entries 4 to 7 the second's.
    EXPECT_EQ(entries[i].mesh, i < 4 ? &first->mesh : &second->mesh);
    EXPECT_EQ(entries[i].face, i % 4);
  }
}

TEST_F(BoneMeshSortTest, TenThousandTranslucentFacesAreOrderedDeepestFirst) {
  // The 5001 columns make 5000 cells of two faces each, with depths rising from 0 at the first
  // column to 15000 at the last, so build order is not the wanted order.
  auto many = Mesh(5001, AtDepth(0, 3.0f));
  ASSERT_TRUE(AddToSortList(&many->mesh));
  EXPECT_EQ(GetSortFaceTotal(), 10000u);
  ASSERT_TRUE(BuildSortArray() && OrderSortArray());
  const auto entries = GetSortArray();
  ASSERT_EQ(entries.size(), 10000u);
  for (std::size_t i = 1; i < entries.size(); ++i) ASSERT_GE(entries[i - 1].key, entries[i].key) << i;
  // The loop above would also accept keys that are all equal; this shows that the depths really
  // spread.
  EXPECT_GT(entries.front().key, entries.back().key);
  FreeSortArray();
  EXPECT_TRUE(GetSortArray().empty());
}

TEST_F(BoneMeshSortTest, AMeshWithoutVisibleFacesIsNotListed) {
  CBoneMesh empty;
  EXPECT_FALSE(AddToSortList(&empty));
  EXPECT_EQ(GetSortFaceTotal(), 0u);
}

TEST_F(BoneMeshSortTest, AMeshThatGoesLeavesTheListAndTheArray) {
  auto kept = Mesh(2, AtDepth(0));
  auto gone = Mesh(2, AtDepth(0));
  ASSERT_TRUE(AddToSortList(&kept->mesh) && AddToSortList(&gone->mesh));
  ASSERT_TRUE(BuildSortArray());
  // Destroyed after the array was built, so its entries must leave an array that already exists.
  gone.reset();
  for (const SortArrayEntry& entry : GetSortArray()) EXPECT_EQ(entry.mesh, &kept->mesh);
  // Building again from the list shows that the mesh left that as well: only the 2 faces of the
  // kept one come back.
  ASSERT_TRUE(BuildSortArray());
  EXPECT_EQ(GetSortArray().size(), 2u);
}

TEST_F(BoneMeshSortTest, TheDeviceDrawsEachFaceWithItsMeshsBlendingAndRestoresTheBlendMode) {
  auto glass = Mesh(2, AtDepth(kFar / 2));
  glass->mesh.SetColor(255.0f, 255.0f, 255.0f, 100.0f);
  // The constructor lit the mesh before its colour was set, so the lighting stages run again for
  // the new colour to reach the vertices.
  ASSERT_TRUE(glass->mesh.LightAmbiant() && glass->mesh.LightPostShadow());
  ASSERT_TRUE(AddToSortList(&glass->mesh) && BuildSortArray() && OrderSortArray());
  MeshDevice device;
  device.Get().SetBlendMode(0);
  // Drops the calls made by the setup, so the first Enable and the last Disable looked at below
  // belong to the drawing.
  device.gl.calls.clear();
  device.Get().DrawSortArray(0);
  EXPECT_EQ(render_test::Batches(device.gl).size(), 2u);
  EXPECT_EQ(device.Get().GetPrimitiveCount(), 2);
  EXPECT_EQ(device.gl.Named("Enable").front().args[0], GL_BLEND);
  EXPECT_EQ(device.gl.Named("Disable").back().args[0], GL_BLEND) << "the blend mode asked before comes back";
  // With argument 0 the mesh's fourth colour component is drawn inverted, 255 - 100 = 155; with
  // argument 1, below, it goes out unchanged as 100.
  for (const render_test::GlCall& colour : device.gl.Named("Color4ub")) EXPECT_EQ(colour.args[3], 155);

  device.gl.calls.clear();
  device.Get().DrawSortArray(1);
  for (const render_test::GlCall& colour : device.gl.Named("Color4ub")) EXPECT_EQ(colour.args[3], 100);
}

}  // namespace
}  // namespace mesh_test

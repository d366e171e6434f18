// Clipping of bone-mesh faces against the view volume: where new vertices land on the near and
// far planes, how many a face may need, and meshes whose arrays grew unevenly or are at the
// engine's largest grid.
#include <gtest/gtest.h>

#include "engine3d/tests/MeshTestSupport.h"

namespace mesh_test {
namespace {

// Grid coordinates (x = column, z = row) to clip space: x' = ax x + bx, y' = ay z + by,
// z' = zx x + zz z + zc, w = 1.
CMat4 GridToClip(float ax, float bx, float ay, float by, float zx, float zz, float zc) {
  return CMat4(CVect4(ax, 0, 0, bx), CVect4(0, 0, ay, by), CVect4(zx, 0, zz, zc), CVect4(0, 0, 0, 1));
}

// A hand-made mesh seen from above through `clip`, projected and clip-tested.
void ProjectAndTest(CBoneMesh& mesh, const CMat4& clip) {
  ASSERT_TRUE(mesh.UpdateVertices() && mesh.UpdateFaces());
  mesh.SetFrameMatrices(CMat4::Identity(), CMat4::Identity());
  ASSERT_TRUE(mesh.BackFaceCulling(CVect3(0.5f, 10.0f, 0.5f)));
  ASSERT_TRUE(mesh.ProjPts(clip));
  ASSERT_TRUE(mesh.ClipTestFaces());
}

// Every vertex of every clipped polygon inside the view volume (up to rounding).
void ExpectPolygonsInside(const CBoneMesh& mesh) {
  for (const CBoneMesh::ClippedPolygon& polygon : mesh.GetPolygons()) {
    EXPECT_GE(polygon.count, 3u);
    EXPECT_LE(polygon.count, 9u);
    for (std::uint32_t k = 0; k < polygon.count; ++k) {
      const std::int32_t index = polygon.indices[k];
      const CVect4 p = index < 0
                           ? mesh.GetClipPool()[static_cast<std::uint32_t>(index) & ~CBoneMesh::kPoolIndex].position
                           : mesh.GetProjected()[static_cast<std::size_t>(index)];
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(p[axis], -1e-5f);
        EXPECT_LE(p[axis], p.w + 1e-5f);
      }
    }
  }
}

class BoneMeshClipTest : public MeshFixture {};

TEST_F(BoneMeshClipTest, ANearCutPutsNewVerticesAtDepthZeroExactly) {
  HandMadeGrid grid(2, 2);
  CBoneMesh mesh(&grid.node, nullptr);
  ProjectAndTest(mesh, GridToClip(0, 0.5f, 0, 0.5f, 0, 1, -0.5f));
  ASSERT_EQ(mesh.GetPolygonCount(), 2u) << "both faces cross the near plane";
  ASSERT_TRUE(mesh.ClipFaces());
  ASSERT_GT(mesh.GetNewClipVertexCount(), 0u);
  for (std::uint32_t i = 0; i < mesh.GetNewClipVertexCount(); ++i) {
    EXPECT_EQ(mesh.GetClipPool()[i].position.z, 0.0f);
  }
  for (std::uint16_t flags : mesh.GetFaceFlags()) EXPECT_EQ(flags, CBoneMesh::kFaceCulled);
  EXPECT_EQ(mesh.GetVisibleFaceCount(), 2u) << "each face became a polygon";
  ExpectPolygonsInside(mesh);
}

TEST_F(BoneMeshClipTest, AFarCutPutsNewVerticesJustInsideTheFarPlane) {
  HandMadeGrid grid(2, 2);
  CBoneMesh mesh(&grid.node, nullptr);
  ProjectAndTest(mesh, GridToClip(0, 0.5f, 0, 0.5f, 0, 1, 0.5f));
  ASSERT_TRUE(mesh.ClipFaces());
  ASSERT_GT(mesh.GetNewClipVertexCount(), 0u);
  for (std::uint32_t i = 0; i < mesh.GetNewClipVertexCount(); ++i) {
    const CVect4& p = mesh.GetClipPool()[i].position;
    EXPECT_EQ(p.z, 0.99999f * p.w);
    EXPECT_NE(p.z, p.w);
  }
}

TEST_F(BoneMeshClipTest, SixCutsOfOneTriangleTakeAtMostTwelvePoolEntries) {
  HandMadeGrid grid(2, 2);
  grid.node.triangleCount = 1;
  CBoneMesh mesh(&grid.node, nullptr);
  // The triangle (0, 0), (0, 1), (1, 0) reaches beyond all six planes.
  ProjectAndTest(mesh, GridToClip(3, -1, 3, -1, 3, 1.5f, -1));
  ASSERT_EQ(mesh.GetFaceFlags()[0] & 63, 63);
  ASSERT_TRUE(mesh.ClipFaces());
  EXPECT_LE(mesh.GetNewClipVertexCount(), 12u);
  ASSERT_EQ(mesh.GetPolygons().size(), 1u);
  ExpectPolygonsInside(mesh);
}

TEST_F(BoneMeshClipTest, FacesThatGrowWithoutTheirVerticesStillHaveRoomToClip) {
  HandMadeGrid grid(4, 4, 200);
  CBoneMesh mesh(&grid.node, nullptr);
  ASSERT_TRUE(mesh.UpdateVertices() && mesh.UpdateFaces());
  for (int i = 0; i < 200; ++i) grid.AddFace(0, 12, 3);
  ProjectAndTest(mesh, GridToClip(3, -1, 3, -1, 3, 1.5f, -1));
  ASSERT_EQ(mesh.GetFaceCount(), 218u);
  EXPECT_GE(mesh.GetClipPool().size(), 12u * 218u);
  ASSERT_TRUE(mesh.ClipFaces());
  EXPECT_LE(mesh.GetNewClipVertexCount(), mesh.GetClipPool().size());
  ExpectPolygonsInside(mesh);
}

TEST_F(BoneMeshClipTest, TheDensestGridRunsThroughThePipelineAndTheDevice) {
  // A tube at full detail: 128 rows of 129 vertices, more than 16384.
  NodRef<CTreeMesh> tree = BuildTree({{kTube, 4, 8, 0.5f, 40.0f, 1.0f, 1.0f}});
  CBoneMesh& mesh = *tree->GetMesh(0);
  ASSERT_EQ(mesh.GetVertexCount(), 128u * 129u);
  mesh.SetGeometryFlag(true);  // seen from inside, as the sky is
  AddLight<CGMAmbientLight>(CVect4(0.5f, 0.5f, 0.5f, 0), CVect3());
  // From inside the tube, looking along it: the near plane cuts the faces around the eye.
  Look(CVect3(0, 0, 10), CVect3(0, 0, -10));
  PrepareFrame();
  ASSERT_TRUE(RunThrough(mesh, kThroughClipping));
  EXPECT_GT(mesh.GetPolygonCount(), 0u);
  ExpectPolygonsInside(mesh);
  ASSERT_TRUE(mesh.Perspective(*camera));
  MeshDevice device;
  device.Get().RenderBoneMesh(mesh);
  EXPECT_GT(device.Get().GetPrimitiveCount(), 0);
}

}  // namespace
}  // namespace mesh_test

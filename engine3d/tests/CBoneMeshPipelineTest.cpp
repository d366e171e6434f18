// The bone-mesh pipeline up to the device: the box test, back faces, projection with its clip
// codes, clip tests, and the strips and fans the device draws of an opaque mesh.
#include "engine3d/mesh/CBoneMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/mesh/MeshMath.h"
#include "engine3d/tests/MeshTestSupport.h"

namespace mesh_test {
namespace {

// Triangles drawn by a recording: each batch of n vertices (strip or fan) is n - 2 triangles.
int TrianglesDrawn(const render_test::RecordingGl& gl) {
  int triangles = 0;
  for (const render_test::Batch& batch : render_test::Batches(gl)) {
    triangles += static_cast<int>(batch.vertices.size()) - 2;
  }
  return triangles;
}

class BoneMeshPipelineTest : public MeshFixture {
 protected:
  // The camera 20 above the sheet's centre, looking down at it.
  void LookDown() { Look(CVect3(0, 20, 0.5f), CVect3(0, 0, 0)); }

  MeshDevice device;
};

TEST_F(BoneMeshPipelineTest, AGridInFrontOfTheCameraIsInsideAndDrawsEighteenTriangles) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(3)});
  CBoneMesh& mesh = *tree->GetMesh(0);
  ASSERT_EQ(mesh.GetVertexCount(), 16u);
  LookDown();
  PrepareFrame();
  ASSERT_TRUE(RunThrough(mesh, kThroughProjection));
  for (std::uint8_t flags : mesh.VertexFlags()) EXPECT_EQ(flags, 0);
  EXPECT_EQ(mesh.GetInsideVertexCount(), 16u);
  ASSERT_TRUE(RunThrough(mesh, kAllStages));
  device.Get().RenderBoneMesh(mesh);
  EXPECT_EQ(TrianglesDrawn(device.gl), 18);
  EXPECT_EQ(device.Get().GetPrimitiveCount(), 18);
  EXPECT_EQ(render_test::Batches(device.gl).size(), 3u) << "one strip per band";
}

TEST_F(BoneMeshPipelineTest, BehindTheCameraTheBoxIsNotVisible) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(3)});
  Look(CVect3(0, 20, 0.5f), CVect3(0, 40, 0));
  PrepareFrame();
  EXPECT_FALSE(tree->GetMesh(0)->BoxVisibility(View()));
  EXPECT_FALSE(tree->BoxVisibility(View()));
}

TEST_F(BoneMeshPipelineTest, AMeshOfFifteenVerticesIsNeverRejected) {
  NodRef<CTreeMesh> tree = BuildTree({{kFlatSheet, 3, 3, 1.0f, 10.0f, DetailFor(2), DetailFor(4)}});
  ASSERT_EQ(tree->GetMesh(0)->GetVertexCount(), 15u);
  Look(CVect3(0, 20, 0.5f), CVect3(0, 40, 0));
  PrepareFrame();
  EXPECT_TRUE(tree->GetMesh(0)->BoxVisibility(View()));
}

TEST_F(BoneMeshPipelineTest, AVertexOnThePlaneXEqualsWIsInside) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(3)});
  CBoneMesh& mesh = *tree->GetMesh(0);
  PrepareFrame();
  // x' = x, y' = z' = 2.5, w = 5: the sheet's x runs from 5 (on x = w) to -5 (beyond x = 0).
  const CMat4 onTheEdge(CVect4(1, 0, 0, 0), CVect4(0, 0, 0, 2.5f), CVect4(0, 0, 0, 2.5f), CVect4(0, 0, 0, 5));
  ASSERT_TRUE(mesh.ProjPts(onTheEdge));
  ASSERT_FLOAT_EQ(mesh.GetProjected()[0].x, mesh.GetProjected()[0].w);
  EXPECT_EQ(mesh.VertexFlags()[0], 0);
  EXPECT_EQ(mesh.VertexFlags()[3], mesh_math::kClipXLow);
  EXPECT_EQ(mesh_math::ClipCode(CVect4(5.0001f, 0, 0, 5)), mesh_math::kClipXHigh);
}

TEST_F(BoneMeshPipelineTest, AFlatGridFacingTheCameraHasEveryFaceFrontFacing) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(3)});
  CBoneMesh& mesh = *tree->GetMesh(0);
  PrepareFrame();
  LookDown();
  ASSERT_TRUE(mesh.BackFaceCulling(Eye()));
  EXPECT_EQ(mesh.GetVisibleFaceCount(), 18u);
  for (std::uint16_t flags : mesh.GetFaceFlags()) EXPECT_EQ(flags, 0);

  Look(CVect3(0, -20, 0.5f), CVect3(0, 0, 0));
  EXPECT_FALSE(mesh.BackFaceCulling(Eye())) << "seen from below every face is culled";
  for (std::uint16_t flags : mesh.GetFaceFlags()) EXPECT_EQ(flags, CBoneMesh::kFaceCulled);
}

TEST_F(BoneMeshPipelineTest, ATwoSidedMeshSeesEveryFaceAndMarksBackFaces) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(3)});
  CBoneMesh& mesh = *tree->GetMesh(0);
  mesh.SetGeometryFlag(true);
  PrepareFrame();
  Look(CVect3(0, -20, 0.5f), CVect3(0, 0, 0));
  ASSERT_TRUE(mesh.BackFaceCulling(Eye()));
  EXPECT_EQ(mesh.GetVisibleFaceCount(), 18u);
  for (std::uint16_t flags : mesh.GetFaceFlags()) EXPECT_EQ(flags, CBoneMesh::kFaceBack);
  ASSERT_TRUE(RunThrough(mesh, kThroughClipTest));
  for (std::uint8_t flags : mesh.VertexFlags()) EXPECT_EQ(flags, CBoneMesh::kBackSeen);
  // A two-sided mesh draws each triangle alone: its neighbours may take the other colours.
  ASSERT_TRUE(RunThrough(mesh, kAllStages));
  device.Get().RenderBoneMesh(mesh);
  EXPECT_EQ(render_test::Batches(device.gl).size(), 18u);
}

TEST_F(BoneMeshPipelineTest, StripsAreSentAtTwoHundredAndFiftyThreeTriangles) {
  HandMadeGrid grid(301, 2);
  CBoneMesh mesh(&grid.node, nullptr);
  ASSERT_TRUE(mesh.UpdateVertices() && mesh.UpdateFaces());
  mesh.SetFrameMatrices(CMat4::Identity(), CMat4::Identity());
  // Every vertex inside: x' = x / 400, y' = 0.5, z' = 0.5, w = 1.
  const CMat4 inside(CVect4(1 / 400.0f, 0, 0, 0), CVect4(0, 0, 0, 0.5f), CVect4(0, 0, 0, 0.5f), CVect4(0, 0, 0, 1));
  ASSERT_TRUE(mesh.ProjPts(inside) && mesh.ClipTestFaces());
  ASSERT_EQ(mesh.GetVisibleFaceCount(), 600u);
  device.Get().RenderBoneMesh(mesh);
  std::vector<int> strips;
  for (const render_test::Batch& batch : render_test::Batches(device.gl)) {
    EXPECT_EQ(batch.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    strips.push_back(static_cast<int>(batch.vertices.size()) - 2);
  }
  EXPECT_EQ(strips, (std::vector<int>{253, 253, 94}));
}

TEST_F(BoneMeshPipelineTest, OpaqueMeshVerticesGoWithAlphaZero) {
  NodRef<CTreeMesh> tree = BuildTree({Sheet(3)});
  CBoneMesh& mesh = *tree->GetMesh(0);
  LookDown();
  PrepareFrame();
  ASSERT_TRUE(RunThrough(mesh, kAllStages));
  device.Get().RenderBoneMesh(mesh);
  for (const render_test::GlCall& colour : device.gl.Named("Color4ub")) EXPECT_EQ(colour.args[3], 0);
}

TEST_F(BoneMeshPipelineTest, PlanarMappingSpreadsTheTextureOverTheExtentAndAFlatOneGivesNumbers) {
  HandMadeGrid grid(3, 3);
  grid.node.flags |= CBoneMesh::kNodePlanarXZ;
  grid.node.SetTextureMapping(0.5f, 0.5f, 1.0f, 1.0f);
  CBoneMesh mesh(&grid.node, nullptr);
  ASSERT_TRUE(mesh.UpdateVertices());
  // x and z run from 0 to 2: s and t from 0.5 + 0.5 (at 0) down to 0.5 - 0.5 (at 2).
  EXPECT_FLOAT_EQ(mesh.GetVertices()[0].u, 1.0f);
  EXPECT_FLOAT_EQ(mesh.GetVertices()[8].u, 0.0f);
  EXPECT_FLOAT_EQ(mesh.GetVertices()[8].v, 0.0f);

  for (CorvaneVertex& v : grid.vertices) v.x = 1.0f;  // a sheet seen edge on along x
  ASSERT_TRUE(mesh.UpdateVertices());
  for (const CBoneMesh::Vertex& v : mesh.GetVertices()) {
    EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v));
    EXPECT_FLOAT_EQ(v.u, 0.0f);
  }
}

}  // namespace
}  // namespace mesh_test

// Shadows of bone meshes: the shadow direction and its matrices, the box volume a caster throws
// (faces and silhouette edges chosen by the light), and receivers darkened under a caster.
#include "engine3d/mesh/BoneMeshShadows.h"

#include <gtest/gtest.h>

#include "engine3d/mesh/MeshMath.h"
#include "engine3d/tests/MeshTestSupport.h"

namespace mesh_test {
namespace {

using scene_test::ExpectNear;

class BoneMeshShadowsTest : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    SetShadowMethod(kShadowMethodVolume);
  }
};

TEST_F(BoneMeshShadowsTest, TheSameDirectionTwiceRebuildsNothing) {
  EXPECT_TRUE(SetShadowDirection(0.3f, -2.0f, 0.1f));
  const CMat4 before = GetShadowInverse();
  EXPECT_FALSE(SetShadowDirection(0.3f, -2.0f, 0.1f));
  for (int i = 0; i < 4; ++i)
    ExpectNear(CVect3(GetShadowInverse()[i].x, GetShadowInverse()[i].y, GetShadowInverse()[i].z),
               CVect3(before[i].x, before[i].y, before[i].z));
  // The inverse takes a point along the direction to (0, 0, its distance).
  const CVect4 along = mesh_math::MulPoint(GetShadowInverse(), CVect3(0.3f, -2.0f, 0.1f) * 2.0f);
  ExpectNear(CVect3(along.x, along.y, along.z), CVect3(0, 0, 2.0f * std::sqrt(0.09f + 4.0f + 0.01f)), 1e-4f);
}

TEST_F(BoneMeshShadowsTest, AVerticalDirectionTakesXAsTheReference) {
  SetShadowDirection(0.0f, 1.0f, 0.0f);
  const CMat4& s = GetShadowMatrix();
  ExpectNear(CVect3(s[0].x, s[1].x, s[2].x), CVect3(0, 0, 1));  // u = x cross d
  ExpectNear(CVect3(s[0].y, s[1].y, s[2].y), CVect3(1, 0, 0));  // v = d cross u
  ExpectNear(CVect3(s[0].z, s[1].z, s[2].z), CVect3(0, 1, 0));
}

TEST_F(BoneMeshShadowsTest, ALightAlongXSelectsTheFaceAtXminAndItsFourEdges) {
  HandMadeGrid casterGrid(2, 2);
  casterGrid.vertices[3].y = 1.0f;  // a box from (0, 0, 0) to (1, 1, 1)
  HandMadeGrid receiverGrid(2, 2);
  CBoneMesh caster(&casterGrid.node, nullptr);
  CBoneMesh receiver(&receiverGrid.node, nullptr);
  for (CBoneMesh* mesh : {&caster, &receiver}) {
    ASSERT_TRUE(mesh->UpdateVertices() && mesh->UpdateFaces());
    mesh->SetFrameMatrices(CMat4::Identity(), CMat4::Identity());
  }
  SetShadowDirection(1.0f, 0.0f, 0.0f);
  CBoneMesh::BuildShadowVolume(caster, receiver);
  const auto planes = receiver.GetShadowPlanes();
  ASSERT_EQ(planes.size(), 5u) << "F0 and the edges E0 to E3";
  const auto direction = [](const CVect4& p) {
    CVect3 n(p.x, p.y, p.z);
    n.Normalize(1.0f);
    return n;
  };
  ExpectNear(direction(planes[0]), CVect3(-1, 0, 0));
  ExpectNear(direction(planes[1]), CVect3(0, 0, -1));  // E0 at zmin
  ExpectNear(direction(planes[2]), CVect3(0, -1, 0));  // E1 at ymin
  ExpectNear(direction(planes[3]), CVect3(0, 0, 1));   // E2 at zmax
  ExpectNear(direction(planes[4]), CVect3(0, 1, 0));   // E3 at ymax
  // Behind the box along the light a point is in the prism; beside it, or before it, it is not.
  const auto inside = [&](const CVect3& p) {
    for (const CVect4& plane : planes) {
      if (mesh_math::PlaneDistance(plane, p) > 0.0f) return false;
    }
    return true;
  };
  EXPECT_TRUE(inside(CVect3(5.0f, 0.5f, 0.5f)));
  EXPECT_FALSE(inside(CVect3(5.0f, 2.0f, 0.5f)));
  EXPECT_FALSE(inside(CVect3(-1.0f, 0.5f, 0.5f)));
}

TEST_F(BoneMeshShadowsTest, ReceiverVerticesUnderABoxCasterEndWithTheAmbientColour) {
  NodRef<CTreeMesh> ground = BuildTree({Sheet(8, 20.0f)});
  NodRef<CTreeMesh> block = BuildTree({{kTube, 4, 8, 0.5f, 4.0f, DetailFor(4), DetailFor(4)}});
  auto frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  frame->SetPosition(CVect3(0, 5, 0), framework::kWorldFrame, false);
  block->SetFrame(frame.Get());
  CBoneMesh& receiver = *ground->GetMesh(0);
  CBoneMesh& caster = *block->GetMesh(0);
  receiver.SetReceivesShadows(true);
  caster.SetCastsShadows(true);
  receiver.SetColor(100.0f, 100.0f, 100.0f, 0.0f);
  AddLight<CGMAmbientLight>(CVect4(0.2f, 0.2f, 0.2f, 0), CVect3());
  AddLight<CGMDirectionalLight>(CVect4(1, 1, 1, 0), CVect3(), CVect3(0, 1, 0));
  SetShadowDirection(0.0f, -1.0f, 0.0f);
  PrepareFrame();
  Look(CVect3(0, 30, 0.5f), CVect3(0, 0, 0));
  ASSERT_TRUE(RunThrough(receiver, kThroughPostShadow));

  const CVect3& lo = caster.GetBoxMin();
  const CVect3& hi = caster.GetBoxMax();
  int shaded = 0;
  for (std::size_t i = 0; i < receiver.GetVertexCount(); ++i) {
    const CBoneMesh::Vertex& v = receiver.GetVertices()[i];
    const bool under = v.x > lo.x && v.x < hi.x && v.z > lo.z && v.z < hi.z;
    const bool clear = v.x < lo.x - 0.1f || v.x > hi.x + 0.1f || v.z < lo.z - 0.1f || v.z > hi.z + 0.1f;
    const CVect4& c = receiver.GetFrontColours()[i];
    if (under) {
      ++shaded;
      EXPECT_NEAR(c.x, 20.0f, 1e-3f) << i;
      EXPECT_NE(receiver.VertexFlags()[i] & CBoneMesh::kInShadow, 0);
    } else if (clear) {
      EXPECT_NEAR(c.x, 120.0f, 1e-3f) << i;
    }
  }
  EXPECT_GT(shaded, 0);
}

TEST_F(BoneMeshShadowsTest, AMeshWithoutTreeIsPassedOverAndTheOthersStillGetTheirCentres) {
  HandMadeGrid grid(2, 2);
  CBoneMesh loose(&grid.node, nullptr);
  NodRef<CTreeMesh> tree = BuildTree({Sheet(2)});
  auto frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  frame->SetPosition(CVect3(7, 0, 0), framework::kWorldFrame, false);
  tree->SetFrame(frame.Get());
  SetShadowDirection(0.0f, 0.0f, 1.0f);
  EXPECT_FALSE(ProjectMeshCentresToShadow());
  // Direction +z: u = y cross z = x, so the centre at x = 7 lies at shadow u = 7.
  EXPECT_NEAR(tree->GetMesh(0)->GetShadowCentre().x, 7.0f, 1e-4f);
}

}  // namespace
}  // namespace mesh_test

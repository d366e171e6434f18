// A mesh's settings and its node: settings written back unchanged leave the node's tables as
// applying its level of detail again would, a changed level of detail is applied, a part moved by
// its position keeps the vertices its node was tessellated into, and a node shaped every frame
// but made into its mesh only when drawn ends as one rebuilt every frame.
#include "engine3d/mesh/CBoneMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/tests/MeshTestSupport.h"

namespace mesh_test {
namespace {

// What the tessellation of the next pass reads of a node: its grid, its span tables and its
// triangles.
struct NodeTables {
  int rows = 0;
  int columns = 0;
  int vertices = 0;
  int triangles = 0;
  // All span fields flattened into one list of floats, object spans first and then each row's, so
  // that two snapshots compare element by element.
  std::vector<float> spans;
  std::vector<std::int32_t> triangleList;

  // Takes a snapshot by value. Pointers to rows and points are stored as indices, so the
  // comparison is about which row or point a span uses and not about addresses, and later changes
  // to the node don't reach the snapshot.
  explicit NodeTables(const CCorvaneObject& node)
      : rows(node.tessRows), columns(node.tessColumns), vertices(node.vertexCount), triangles(node.triangleCount) {
    // Generic because object spans and row spans are different types with the same field names;
    // only the way a, b and c become indices differs, so the caller passes those in.
    const auto add = [this](const auto& span, int a, int b, int c) {
      for (float value : {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), span.uOffsetA,
                          span.uOffsetB, span.uOffsetC, static_cast<float>(span.segment),
                          static_cast<float>(span.count), span.t0, span.dt}) {
        spans.push_back(value);
      }
    };
    for (const CorvaneObjectSpan& span : node.spanTable) {
      add(span, RowIndex(node, span.a), RowIndex(node, span.b), RowIndex(node, span.c));
    }
    for (const CCorvaneRow* row : node.rowTable) {
      for (const CorvaneRowSpan& span : row->spans) {
        // Points lie in the row's own array, so subtracting its start gives the index.
        add(span, static_cast<int>(span.a - row->points), static_cast<int>(span.b - row->points),
            static_cast<int>(span.c - row->points));
      }
    }
    // Three indices per triangle.
    triangleList.assign(node.triangleList, node.triangleList + 3 * static_cast<std::size_t>(node.triangleCount));
  }
  static int RowIndex(const CCorvaneObject& node, const CCorvaneRow* row) {
    for (std::size_t i = 0; i < node.rowTable.size(); ++i) {
      if (node.rowTable[i] == row) return static_cast<int>(i);
    }
    // A pointer that is not in the row table, null included, gives -1 instead of an index.
    return -1;
  }
  // Compares every member, floats exactly: the tables must be identical, not merely close.
  bool operator==(const NodeTables&) const = default;
};

const Primitive kTubePart{kTube, 4, 6, 1.0f, 10.0f, DetailFor(9), DetailFor(5)};

// Copies the vertices, so that the result outlives a rebuild of the mesh.
std::vector<CBoneMesh::Vertex> Vertices(const CBoneMesh& mesh) { return {mesh.GetVertices().begin(), mesh.GetVertices().end()}; }

// Exact comparison of position, texture coordinates and normal. Lists of different lengths are
// unequal, since std::equal is given both ends.
bool SameVertices(const std::vector<CBoneMesh::Vertex>& a, const std::vector<CBoneMesh::Vertex>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CBoneMesh::Vertex& v, const CBoneMesh::Vertex& w) {
    return v.x == w.x && v.y == w.y && v.z == w.z && v.u == w.u && v.v == w.v && v.nx == w.nx && v.ny == w.ny &&
           v.nz == w.nz;
  });
}

class BoneMeshSyncTest : public MeshFixture {
 protected:
  // The assertions stop a test here rather than let it use a null mesh or node.
  void SetUp() override {
    MeshFixture::SetUp();
    tree = BuildTree({kTubePart});
    mesh = tree->GetMesh(0);
    ASSERT_NE(mesh, nullptr);
    node = mesh->GetNode();
    ASSERT_NE(node, nullptr);
  }

  NodRef<CTreeMesh> tree;
  CBoneMesh* mesh = nullptr;
  CCorvaneObject* node = nullptr;
};

TEST_F(BoneMeshSyncTest, SettingsWrittenBackUnchangedLeaveTheNodeAsApplyingItsDetailAgainWould) {
  ASSERT_TRUE(mesh->RebuildFromEngine());
  // Any setting would do: changing the colour writes the mesh's settings to the node without
  // touching its level of detail.
  mesh->SetColor(10.0f, 20.0f, 30.0f, 0.0f);
  EXPECT_EQ(node->dirty, 1) << "marked for drawing again";
  const NodeTables written(*node);
  // Guards against two empty snapshots comparing equal.
  EXPECT_GT(written.triangles, 0);
  // Applies the node's own factors once more; if the write-back had skipped something that this
  // computes, the tables would now differ.
  node->SetLevelOfDetail(node->detailU, node->detailV);
  EXPECT_EQ(NodeTables(*node), written);
}

TEST_F(BoneMeshSyncTest, AChangedLevelOfDetailIsAppliedToTheNode) {
  const int rows = node->tessRows;
  // Only the second factor changes, from 5 to 12, and that is the one that sets the number of
  // rows.
  mesh->SetTessellation(DetailFor(9), DetailFor(12));
  // SetTessellation() alone doesn't rebuild the node's tables; that waits for SyncToNode().
  EXPECT_FALSE(node->IsLevelOfDetailApplied(DetailFor(9), DetailFor(12)));
  mesh->SyncToNode();
  EXPECT_EQ(node->tessRows, 12);
  EXPECT_NE(node->tessRows, rows);
  EXPECT_TRUE(node->IsLevelOfDetailApplied(DetailFor(9), DetailFor(12)));
  const NodeTables applied(*node);
  node->SetLevelOfDetail(DetailFor(9), DetailFor(12));
  EXPECT_EQ(NodeTables(*node), applied);
}

TEST_F(BoneMeshSyncTest, TheDetailCountsAsAppliedOnlyForTheNodesOwnClampedFactors) {
  ASSERT_TRUE(node->IsLevelOfDetailApplied(node->detailU, node->detailV));
  // The two ends of the range, so that the cases below can reach them by clamping.
  node->SetLevelOfDetail(0.0f, 1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float u;
    float v;
    // Factors are clamped to 0..1 before the comparison: -2 becomes 0, 3 becomes 1, and NaN counts
    // as 0. So the first three cases match the applied (0, 1), while 0.5 lies inside the range and
    // matches neither end.
    bool applied;
  } cases[] = {{0.0f, 1.0f, true}, {-2.0f, 3.0f, true}, {nan, 1.0f, true}, {0.5f, 1.0f, false}, {0.0f, 0.5f, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(node->IsLevelOfDetailApplied(c.u, c.v), c.applied) << c.u << ", " << c.v;
  }
  node->flags |= CCorvaneObject::kDisabled;
  // The same factors counted as applied in the first case, so only the disabled flag can change
  // the answer.
  EXPECT_FALSE(node->IsLevelOfDetailApplied(0.0f, 1.0f)) << "a disabled object is never rebuilt";
}

TEST_F(BoneMeshSyncTest, APartMovedByItsPositionKeepsItsTessellatedVertices) {
  ASSERT_TRUE(mesh->RebuildFromEngine());
  // A copy, since SetPivot() changes the mesh's own vertices.
  const std::vector<CBoneMesh::Vertex> before(mesh->GetVertices().begin(), mesh->GetVertices().end());
  ASSERT_FALSE(before.empty());
  mesh->SetPivot(1.0f, 2.0f, 3.0f);
  // Checked first, because the loop below indexes the mesh by the old count.
  ASSERT_EQ(mesh->GetVertexCount(), before.size());
  int moved = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const CBoneMesh::Vertex& v = mesh->GetVertices()[i];
    // Counts a vertex only if all three coordinates moved by exactly the pivot; a vertex reset to
    // zero or left in place is missing from the total.
    moved += v.x == before[i].x + 1.0f && v.y == before[i].y + 2.0f && v.z == before[i].z + 3.0f ? 1 : 0;
  }
  EXPECT_EQ(moved, static_cast<int>(before.size())) << "every vertex moved by the pivot, none emptied";
}

TEST_F(BoneMeshSyncTest, ANodeShapedEveryFrameButMadeIntoItsMeshWhenDrawnEndsAsOneRebuiltEveryFrame) {
  // A second tree from the same primitive, so both meshes start alike and differ only in how they
  // are updated.
  NodRef<CTreeMesh> other = BuildTree({kTubePart});
  CBoneMesh* rebuilt = other->GetMesh(0);
  ASSERT_NE(rebuilt, nullptr);
  // Cloth in a wind: every update moves the points on from where the last one left them.
  for (CBoneMesh* m : {mesh, rebuilt}) {
    CCorvaneObject& cloth = *m->GetNode();
    cloth.flags |= CCorvaneObject::kGridCloth;
    CCorvaneDeformer* wind = cloth.AddDeformer(16);
    ASSERT_NE(wind, nullptr);
    // The deformer must not be disabled, or the cloth would stay still and the comparison would
    // prove nothing.
    wind->state &= ~CCorvaneDeformer::kDisabled;
    wind->angles.x = 300.0f;
    wind->strength = 2.0f;
    // Both meshes start from a finished rebuild, so neither is ahead when the frames begin.
    ASSERT_TRUE(m->RebuildFromEngine());
  }
  const std::vector<CBoneMesh::Vertex> start = Vertices(*mesh);
  // Each frame shapes both nodes once. One mesh only notes that a rebuild is due, the other is
  // rebuilt at once. As each step starts from the last one's points, an update skipped or done
  // twice would leave the two apart after ten frames.
  for (int frame = 0; frame < 10; ++frame) {
    ASSERT_TRUE(mesh->UpdateFromEngine());
    ASSERT_TRUE(rebuilt->RebuildFromEngine());
  }
  EXPECT_TRUE(mesh->IsRebuildDue());
  EXPECT_FALSE(rebuilt->IsRebuildDue());
  EXPECT_TRUE(SameVertices(Vertices(*mesh), start)) << "the mesh waits for the drawing";
  // A static call that takes no mesh: it finishes the rebuilds still due. It must make the mesh
  // from the node as it stands, because shaping the node once more would put the cloth a step
  // ahead of the other.
  CBoneMesh::FinishDueRebuilds();
  EXPECT_FALSE(mesh->IsRebuildDue());
  // Without this check two cloths that never moved would pass the comparison below.
  EXPECT_FALSE(SameVertices(Vertices(*mesh), start)) << "the cloth moved";
  EXPECT_TRUE(SameVertices(Vertices(*mesh), Vertices(*rebuilt)));
  // The bounding box must follow the late rebuild too, or it would still describe the cloth's
  // starting shape.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(mesh->GetBoxMin()[axis], rebuilt->GetBoxMin()[axis]) << axis;
    EXPECT_EQ(mesh->GetBoxMax()[axis], rebuilt->GetBoxMax()[axis]) << axis;
  }
}

}  // namespace
}  // namespace mesh_test

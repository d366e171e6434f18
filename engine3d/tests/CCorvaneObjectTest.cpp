// Mesh objects: level of detail, triangle list, rows, shape computation (twist, scale, arcs,
// curvature), refresh, follow links and buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

using corvane_fixture::MakeSheet;
using corvane_fixture::MakeTube;

// Builds small tube and sheet meshes on a core and checks what their calls leave in public fields:
// grid counts, triangle indices, row geometry, flags, follow links and buffers. Geometry tests set
// fields such as twist or scale by hand and then call ComputeShape, because changing a field does
// not by itself move the rows. Detail tests go through SetLevelOfDetail or Refresh, which resize
// the grid and its buffers together. Link tests use Follow, Unfollow and deletion, then inspect
// the span tables, whose boundary entries point into a neighbour's rows. Several tests end by
// rendering through the core's context, so that stale pointers or short buffers get exercised.
class CCorvaneObjectTest : public ::testing::Test {
 protected:
  // Each test gets a fresh core. As a fixture member it outlives the objects held by a test body's
  // locals, so their destructors can still reach it.
  CCorvaneCore m_core;
};

// Detail v sets the rows and u the columns. Rows run from 1 to 127; columns run from 3 to 128 on a
// closed tube but from 1 to 127 on an open sheet. The fifth case clamps u = 7 to 1 and v = -2 to
// 0, and NaN falls to the low end.
TEST_F(CCorvaneObjectTest, LevelOfDetailCounts) {
  struct Case {
    bool open;
    float u, v;
    int rows, columns;
  } cases[] = {{false, 0.0f, 0.0f, 1, 3},
               {true, 0.0f, 0.0f, 1, 1},
               {false, 1.0f, 1.0f, 127, 128},
               {true, 1.0f, 1.0f, 127, 127},
               {false, 7.0f, -2.0f, 1, 128},
               {true, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 1, 1}};
  for (const Case& c : cases) {
    std::unique_ptr<CCorvaneObject> o(c.open ? MakeSheet(&m_core, 3, 4, 1.0f, 1.0f, c.u, c.v)
                                             : MakeTube(&m_core, 3, 4, 1.0f, 1.0f, c.u, c.v));
    EXPECT_EQ(o->tessRows, c.rows);
    EXPECT_EQ(o->tessColumns, c.columns);
    // Vertices sit on cell corners, so there is one more than the cells in each direction, even on
    // a closed tube, where the seam column is stored twice. Full tube detail gives 128 * 129 =
    // 16512 vertices and 2 * 127 * 128 = 32512 triangles.
    EXPECT_EQ(o->vertexCount, (c.rows + 1) * (c.columns + 1));
    EXPECT_EQ(o->triangleCount, 2 * c.rows * c.columns);
    EXPECT_GE(o->vertexCapacity, o->vertexCount);
    EXPECT_GE(o->detailU, 0.0f);
    EXPECT_LE(o->detailU, 1.0f);
  }
}

TEST_F(CCorvaneObjectTest, TriangleListWalksTheGrid) {
  // A v of 1/126 is one step above the minimum and gives 2 rows, so the list also has to cross
  // from one row of cells to the next.
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 1.0f, 0.0f, 1.0f / 126.0f));
  ASSERT_EQ(o->tessColumns, 3);
  ASSERT_EQ(o->tessRows, 2);
  // A grid row holds c + 1 = 4 vertices, so adding c + 1 to an index moves straight down one row.
  // The expected start is 0,4,1 and 1,4,5 for the first cell, then 1,5,2 for the second.
  const int c = o->tessColumns;
  const int32_t expected[] = {0, c + 1, 1, 1, c + 1, c + 2, 1, c + 2, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(o->triangleList[i], expected[i]);
  // The last triangle closes the last cell.
  const int last = 3 * (o->triangleCount - 1);
  // Top left corner of the last cell: 1 * 4 + 3 - 1 = 6. With 12 triangles the last one starts at
  // list entry 33, begins with vertex 7 and ends with vertex 11, the last of the 12 vertices.
  const int base = (o->tessRows - 1) * (c + 1) + c - 1;
  EXPECT_EQ(o->triangleList[last], base + 1);
  EXPECT_EQ(o->triangleList[last + 2], base + c + 2);
  EXPECT_EQ(base + c + 2, o->vertexCount - 1);
}

// Row numbers count from 1, which leaves 0 free to mean "not a row of this object". RowAt answers
// null outside 1 to the row count, so callers can step past either end and test the result.
TEST_F(CCorvaneObjectTest, RowNumbersAndRowAt) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(o->RowAt(0), nullptr);
  EXPECT_EQ(o->RowAt(1), o->rowTable[0]);
  EXPECT_EQ(o->RowAt(3), o->rowTable[2]);
  EXPECT_EQ(o->RowAt(4), nullptr);
  EXPECT_EQ(o->RowAt(-1), nullptr);
  EXPECT_EQ(o->RowNumber(o->rowTable[1]), 2);
  CCorvaneRow stranger(&m_core);
  EXPECT_EQ(o->RowNumber(&stranger), 0);
  EXPECT_EQ(o->rowTable[0]->rowFlags & CCorvaneRow::kFirstRow, CCorvaneRow::kFirstRow);
  EXPECT_EQ(o->rowTable[2]->rowFlags & CCorvaneRow::kLastRow, CCorvaneRow::kLastRow);
}

// A full turn is 2880 units, and the twist is spread over the rows by their v. The flag chooses
// which end is held still.
TEST_F(CCorvaneObjectTest, TwistTurnsTheLastRowByHalfATurn) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  o->flags |= CCorvaneObject::kTwistSense;
  o->twist = 0.5f;
  o->ComputeShape();
  const CCorvanePoint& first = o->rowTable[0]->points[0];
  const CCorvanePoint& last = o->rowTable[2]->points[0];
  EXPECT_NEAR(first.radiusX, 1.0f, 1e-6f);
  EXPECT_NEAR(last.radiusX, -1.0f, 1e-6f);  // 1439.5 units rounds to 1440
  // Radius 1 turned by 1440 units, half of 2880, points along -x with no y part left. The rounding
  // to whole units is what makes this exact enough for the tight tolerance.
  EXPECT_NEAR(last.radiusY, 0.0f, 1e-6f);
  // The middle row (v = 0.5) turns by a quarter turn.
  EXPECT_NEAR(o->rowTable[1]->points[0].radiusY, 1.0f, 1e-3f);
  // Without the flag the twist runs the other way: full at the first row, 0 at the last.
  o->flags &= ~CCorvaneObject::kTwistSense;
  // The flag is read while the shape is computed, so the rows keep the old twist until this call.
  o->ComputeShape();
  EXPECT_NEAR(o->rowTable[0]->points[0].radiusX, -1.0f, 1e-6f);
  EXPECT_NEAR(o->rowTable[2]->points[0].radiusX, 1.0f, 1e-6f);
}

TEST_F(CCorvaneObjectTest, ScaleLengthAndArcs) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 2.0f, 6.0f, 0.0f, 0.0f));
  o->rowTable[1]->scale = 0.0f;  // still a (tiny) row
  o->scale = 0.5f;
  o->ComputeShape();
  EXPECT_NEAR(o->rowTable[0]->points[0].radiusX, 1.0f, 1e-6f);
  // The object scale of 0.5 and the row scale of 0 multiply to 0, and 0.0001 stands in for that
  // product. The floor is not halved by the object scale, which would give 0.0001 here instead of
  // 0.0002.
  EXPECT_NEAR(o->rowTable[1]->points[0].radiusX, 2.0f * 0.0001f, 1e-9f);
  // The object scale acts on the radii but not on the length: the last row stays at -6 with a
  // scale of 0.5.
  EXPECT_FLOAT_EQ(o->rowTable[2]->centreZ, -6.0f);
  EXPECT_FLOAT_EQ(o->rowTable[2]->points[0].objectPos.z, -6.0f);
  // Arc is the normalised distance along the object. The middle row lies halfway, and its tiny
  // radius does not shift the value.
  EXPECT_FLOAT_EQ(o->rowTable[1]->arc, 0.5f);
  EXPECT_FLOAT_EQ(o->rowTable[2]->arc, 1.0f);
}

// Covers the divisions that could have a zero denominator: the range of v for the twist and the
// total length for the arcs.
TEST_F(CCorvaneObjectTest, RowsAtOnePlaceStayFinite) {
  // Every row at v = 0 and length 0: no twist progression and no arc length.
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 4, 4, 1.0f, 0.0f, 0.0f, 0.0f));
  for (CCorvaneRow* row : o->rowTable) row->v = 0.0f;
  o->twist = 0.3f;
  o->ComputeShape();
  for (CCorvaneRow* row : o->rowTable) {
    EXPECT_TRUE(std::isfinite(row->arc));
    for (int i = 0; i < row->pointCount; ++i) {
      EXPECT_TRUE(std::isfinite(row->points[i].objectPos.x));
      EXPECT_TRUE(std::isfinite(row->points[i].objectPos.y));
    }
  }
  EXPECT_FLOAT_EQ(o->rowTable[0]->arc, 0.0f);
  // With no length to measure, the arcs still span 0 at the first row to 1 at the last, so code
  // that relies on those end values keeps working.
  EXPECT_FLOAT_EQ(o->rowTable[3]->arc, 1.0f);
  // NaN scale or twist never reaches a table index.
  o->scale = std::numeric_limits<float>::quiet_NaN();
  o->twist = std::numeric_limits<float>::infinity();
  // Nothing is asserted afterwards; the test passes if the call returns. Infinity times a v of 0
  // is NaN too, so both inputs can turn into a value that has no valid integer conversion.
  o->ComputeShape();
}

TEST_F(CCorvaneObjectTest, CurvatureTermsOnlyForInnerRows) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  // Both flags are set for the curvature terms. The points must then have neighbours in the row
  // before and the row after, which the end rows lack.
  o->flags |= CCorvaneObject::kGridCloth | CCorvaneObject::kCurvature;
  o->rowTable[1]->points[0].radius = 2.0f;  // a bump in the middle row
  o->ComputeShape();
  const CCorvanePoint& bump = o->rowTable[1]->points[0];
  // 4 P minus the neighbours: P = (2, 0, -1); same-row neighbours (0, +-1, -1) with the bump's
  // rows above and below at (1, 0, 0) and (1, 0, -2).
  EXPECT_NEAR(bump.curvature.x, 8.0f - 2.0f, 1e-5f);
  EXPECT_NEAR(bump.curvature.y, 0.0f, 1e-5f);
  // Traced through: 4P is (8, 0, -4) and the four neighbours add up to (2, 0, -4), leaving (6, 0,
  // 0). Point 0's neighbours in its own row are points 1 and 3, since the ring wraps around.
  EXPECT_NEAR(bump.curvature.z, 0.0f, 1e-5f);
  EXPECT_EQ(o->rowTable[0]->points[0].curvature.x, 0.0f);
  o->flags |= CCorvaneObject::kZeroCurvature;
  o->ComputeShape();
  // This point held 6 from the previous computation, so a 0 shows that the flag overwrites the
  // stored value and does not merely skip the work.
  EXPECT_EQ(o->rowTable[1]->points[0].curvature.x, 0.0f);

  // A lone row is first and last at once, so it has no inner rows and its points must not look for
  // rows above or below.
  std::unique_ptr<CCorvaneObject> single(MakeTube(&m_core, 1, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  single->flags |= CCorvaneObject::kGridCloth | CCorvaneObject::kCurvature;
  single->ComputeShape();
  EXPECT_EQ(single->rowTable[0]->points[1].curvature.x, 0.0f);
}

TEST_F(CCorvaneObjectTest, DisabledObjectRefusesUpdateAndDetail) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  o->flags |= CCorvaneObject::kDisabled;
  o->twistOsc.offset = 1.0f;
  EXPECT_EQ(o->Update(), CCorvaneObject::kUpdateRefused);
  // The refusal comes before the oscillators are stepped, so a disabled object resumes later from
  // the state it was left in.
  EXPECT_EQ(o->twistOsc.offset, 1.0f);
  o->SetLevelOfDetail(1.0f, 1.0f);
  // The request for full detail is ignored: the tube keeps its 3 columns instead of going to 128.
  EXPECT_EQ(o->tessColumns, 3);
  o->flags &= ~CCorvaneObject::kDisabled;
  EXPECT_EQ(o->Update(), 0);
}

TEST_F(CCorvaneObjectTest, RefreshResetsOscillatorsAndSetsLinkFlags) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  o->scaleOsc = {0.3f, 0.2f, 0.1f, 0.9f};
  o->dynamicOffset = {1.0f, 2.0f, 3.0f};
  o->flags |= 0x100000u | CCorvaneObject::kTwistSense;
  o->Refresh();
  EXPECT_EQ(o->scaleOsc.offset, 0.0f);
  EXPECT_EQ(o->scaleOsc.velocity, 0.0f);
  EXPECT_EQ(o->dynamicOffset.x, 0.0f);
  // Refresh clears the sideways offset but leaves z as it was.
  EXPECT_EQ(o->dynamicOffset.z, 3.0f);
  EXPECT_EQ(o->flags & 0x100000u, 0u);  // run-time switches are cleared
  EXPECT_TRUE(o->flags & CCorvaneObject::kTwistSense);
  // Comparing with the whole mask requires all of its bits to be set, where a plain truth test
  // would accept any one of them. The object has no links, so both "none" masks are expected.
  EXPECT_EQ(o->flags & CCorvaneObject::kFollowsNone, CCorvaneObject::kFollowsNone);
  EXPECT_EQ(o->flags & CCorvaneObject::kNoFollower, CCorvaneObject::kNoFollower);
  // All three rows were built with 4 points, which is what this field records.
  EXPECT_EQ(o->sameRowSizes, 1);
}

TEST_F(CCorvaneObjectTest, LinkedObjectsGoInAnyOrderWithoutLeavingPointersBehind) {
  // A chain 0 <- 1 <- 2 (each follows the one before), plus object 3 that followed 0 first and was
  // displaced by 1. Every order of deletion leaves the survivors pointing only at survivors.
  std::array<int, 4> order{0, 1, 2, 3};
  // next_permutation visits all 24 orders only because the array starts out sorted. The objects
  // are rebuilt for each order, since the previous pass deleted all four.
  do {
    std::array<std::unique_ptr<CCorvaneObject>, 4> objects;
    for (auto& o : objects) o.reset(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.5f, 0.5f));
    // The order of these calls matters: object 3 must follow object 0 before object 1 does, so
    // that it is the one displaced.
    objects[3]->Follow(objects[0].get());
    objects[1]->Follow(objects[0].get());
    objects[2]->Follow(objects[1].get());
    ASSERT_EQ(objects[3]->followed, nullptr);
    ASSERT_EQ(objects[0]->follower, objects[1].get());
    std::string trace;
    // Starts empty for each order, because new rows may be allocated at addresses that dead rows
    // had in an earlier pass.
    std::set<const CCorvaneRow*> deadRows;
    for (int gone : order) {
      trace += std::to_string(gone);
      const CCorvaneObject* deleted = objects[gone].get();
      // The row addresses have to be copied before the reset, while the table still exists. From
      // then on they are compared but not dereferenced.
      deadRows.insert(deleted->rowTable.begin(), deleted->rowTable.end());
      objects[gone].reset();
      for (const auto& o : objects) {
        if (!o) continue;
        EXPECT_NE(o->followed, deleted) << trace;
        EXPECT_NE(o->follower, deleted) << trace;
        for (const CorvaneObjectSpan& span : o->spanTable) {
          for (const CCorvaneRow* row : {span.a, span.b, span.c}) {
            EXPECT_FALSE(deadRows.count(row)) << trace;  // spans join only live neighbours
          }
        }
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CCorvaneObjectTest, FollowLinksShareDetailAndJoinSpans) {
  std::unique_ptr<CCorvaneObject> a(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.5f, 0.0f));
  std::unique_ptr<CCorvaneObject> b(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.0f, 0.3f));
  std::unique_ptr<CCorvaneObject> c(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  b->Follow(a.get());
  EXPECT_EQ(b->followed, a.get());
  EXPECT_EQ(a->follower, b.get());
  EXPECT_TRUE(b->flags & CCorvaneObject::kFollows);
  EXPECT_FALSE(b->flags & CCorvaneObject::kFollowsNone);
  EXPECT_FALSE(a->flags & CCorvaneObject::kNoFollowerBit25);
  // The follower takes u from the object it follows, so both have the same columns along the seam,
  // while v stays its own 0.3.
  EXPECT_FLOAT_EQ(b->detailU, 0.5f);
  EXPECT_FLOAT_EQ(b->detailV, 0.3f);
  // The boundary segments reach into the neighbour's rows.
  EXPECT_EQ(b->spanTable.front().a, a->rowTable[2]);
  // The neighbour's end row coincides with this object's end row at the joint, so the span reaches
  // one row further in: index 2 of a's four rows on one side, index 1 of b's on the other.
  EXPECT_EQ(a->spanTable.back().c, b->rowTable[1]);
  // Setting the detail on one sets u on the other.
  a->SetLevelOfDetail(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(b->detailU, 1.0f);
  EXPECT_FLOAT_EQ(b->detailV, 0.3f);
  // A second follower replaces the first.
  c->Follow(a.get());
  EXPECT_EQ(a->follower, c.get());
  EXPECT_EQ(b->followed, nullptr);
  EXPECT_FALSE(b->flags & CCorvaneObject::kFollows);
  c->Unfollow();
  EXPECT_EQ(a->follower, nullptr);
  EXPECT_EQ(a->flags & CCorvaneObject::kNoFollower, CCorvaneObject::kNoFollower);
  // With the link gone, the last span falls back on a's own last row, so nothing points at c's
  // rows any more.
  EXPECT_EQ(a->spanTable.back().c, a->rowTable[3]);
  // Nothing to follow: no parent and no target; and never itself.
  c->Follow(nullptr);
  EXPECT_EQ(c->followed, nullptr);
  c->Follow(c.get());
  EXPECT_EQ(c->followed, nullptr);
}

TEST_F(CCorvaneObjectTest, DeletingAnObjectUnlinksItsNeighbours) {
  std::unique_ptr<CCorvaneObject> b(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.0f, 0.1f));
  std::unique_ptr<CCorvaneObject> c1(MakeTube(&m_core, 2, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  std::unique_ptr<CCorvaneObject> c2(MakeTube(&m_core, 2, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  // Held by a raw pointer because the test deletes it midway. AddChild does not take ownership: c1
  // and c2 stay with their unique_ptrs and must survive their parent.
  CCorvaneObject* a = MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.0f, 0.1f);
  a->AddChild(c1.get());
  a->AddChild(c2.get());
  b->Follow(a);
  ASSERT_EQ(b->spanTable.front().a, a->rowTable[2]);
  delete a;
  EXPECT_EQ(b->followed, nullptr);
  EXPECT_FALSE(b->flags & CCorvaneObject::kFollows);
  EXPECT_TRUE(b->flags & CCorvaneObject::kFollowsNone);
  EXPECT_EQ(c1->parent, nullptr);
  EXPECT_EQ(c2->parent, nullptr);
  for (const CorvaneObjectSpan& span : b->spanTable) {
    // RowNumber gives 0 for a foreign row, so a nonzero answer proves that b's spans were rebuilt
    // on b's own rows.
    EXPECT_NE(b->RowNumber(span.a), 0);
    EXPECT_NE(b->RowNumber(span.c), 0);
  }
  m_core.Context().RenderObject(b.get(), 1);  // reads only its own rows
}

TEST_F(CCorvaneObjectTest, LinkedObjectsTessellateWithoutGaps) {
  std::unique_ptr<CCorvaneObject> a(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.0f, 0.1f));
  std::unique_ptr<CCorvaneObject> b(MakeTube(&m_core, 4, 4, 1.0f, 2.0f, 0.0f, 0.1f));
  a->AddChild(b.get());
  b->localPose.t = {0.0f, 0.0f, -2.0f};  // b starts at a's end
  // No update runs in this test, so the world pose is set by hand.
  b->worldPose = b->localPose;
  b->Follow(nullptr);  // follows its parent
  ASSERT_EQ(b->followed, a.get());
  CCorvaneContext& context = m_core.Context();
  // World poses put both meshes in one space, so their vertices can be compared. The mode belongs
  // to the context, not to an object, and is put back after the two renders.
  context.transformMode = CCorvaneContext::kTransformWorldPose;
  context.RenderObject(a.get(), 1);
  context.RenderObject(b.get(), 1);
  context.transformMode = CCorvaneContext::kTransformIdentity;
  const int columns = a->tessColumns + 1;
  // First vertex of a's last grid row, found by stepping back one row from the end. It should meet
  // b's vertex 0 at the joint.
  const CorvaneVertex& aEnd = a->vertexBuffer[a->vertexCount - columns];
  const CorvaneVertex& bStart = b->vertexBuffer[0];
  EXPECT_NEAR(aEnd.z, bStart.z, 0.05f);
  EXPECT_NEAR(aEnd.x, bStart.x, 0.05f);
  for (int i = 0; i < b->vertexCount; ++i) EXPECT_TRUE(std::isfinite(b->vertexBuffer[i].x));
}

TEST_F(CCorvaneObjectTest, RefreshAfterAStructureChangeKeepsBuffersMatching) {
  // An open sheet at u = 0 has 1 column; rebuilt as rings it needs 3, and a new row needs its
  // own sample buffer.
  std::unique_ptr<CCorvaneObject> o(MakeSheet(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  ASSERT_EQ(o->tessColumns, 1);
  // Closing the rows raises the minimum from 1 column to 3, so the grid grows from 4 vertices to 8
  // and the old buffers may be too small until Refresh runs.
  for (CCorvaneRow* row : o->rowTable) row->rowFlags &= ~CCorvaneRow::kOpen;
  o->AddRow(corvane_fixture::MakeRow(&m_core, {1.0f, 1.0f, 1.0f}, false, 1.0f));
  o->UniformObjectKnots();
  o->Refresh();
  EXPECT_EQ(o->tessColumns, 3);
  EXPECT_GE(o->vertexCapacity, o->vertexCount + 2);
  for (CCorvaneRow* row : o->rowTable) {
    ASSERT_NE(row->vertexRow, nullptr);
    // The row buffers need two entries beyond the column count, here at least 5. The added row had
    // no part in the earlier sizing, so it depends on Refresh for its buffer.
    EXPECT_GE(row->vertexRowCapacity, o->tessColumns + 2);
  }
  m_core.Context().RenderObject(o.get(), 1);
  EXPECT_EQ(o->triangleList[3 * o->triangleCount - 1], o->vertexCount - 1);
}

TEST_F(CCorvaneObjectTest, TextureMappingReachesEveryRow) {
  std::unique_ptr<CCorvaneObject> o(MakeSheet(&m_core, 3, 3, 1.0f, 2.0f, 0.0f, 0.0f));
  o->SetTextureMapping(0.25f, 0.5f, 2.0f, 3.0f);
  for (CCorvaneRow* row : o->rowTable) {
    EXPECT_FLOAT_EQ(row->points[0].u, 0.25f);
    // Offset plus scale times the position across the sheet: 0.25 + 2 * 1 = 2.25 at the last of
    // the three points. The v scale is kept on the object.
    EXPECT_FLOAT_EQ(row->points[2].u, 2.25f);
  }
  EXPECT_FLOAT_EQ(o->texVScale, 3.0f);
}

TEST_F(CCorvaneObjectTest, SharedBuffersBorrowTheContextArrays) {
  std::unique_ptr<CCorvaneObject> o(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  o->sharedBuffers = 1;
  // Switching to shared buffers takes effect at the next detail change, and this mark makes that
  // change replace the buffers the object already has.
  o->buffersStale = 1;
  o->SetLevelOfDetail(1.0f, 1.0f);
  CCorvaneContext& context = m_core.Context();
  ASSERT_TRUE(context.HasSharedArrays());
  EXPECT_EQ(static_cast<void*>(o->vertexBuffer), context.sharedVertices);
  EXPECT_EQ(o->buffersStale, 0);
  context.RenderObject(o.get(), 1);
  // An object with its own buffers reallocating leaves the borrowed arrays in place.
  std::unique_ptr<CCorvaneObject> owner(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  owner->SetLevelOfDetail(0.5f, 0.5f);
  EXPECT_TRUE(context.HasSharedArrays());
  // Rendering again makes the borrower write through the shared arrays, which would fail if the
  // owner's reallocation had released them.
  context.RenderObject(o.get(), 1);
}

}  // namespace

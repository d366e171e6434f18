// The collision primitives: the box's local and world boxes (all eight corners carried by a
// raised and turned frame), its half extent and corners file, the point that never turns, the
// lazy bounds, and the box-point and box-box tests.
#include <gtest/gtest.h>

#include <numbers>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/primitives/CPrimitivePoint.h"
#include "engine3d/primitives/PrimitiveTests.h"
#include "engine3d/tests/SceneTestSupport.h"
#include "framework/io/StreamResultCodes.h"

namespace scene_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

// OnFrame returns raw pointers, so m_frames must keep each frame, and with it its primitive, alive
// until the test is over. The list is released when the fixture is destroyed, after TearDown has
// run.
class PrimitivesTest : public SceneFixture {
 protected:
  // A primitive made as the factory makes one, attached to a new frame at `at` (which holds it).
  template <class T>
  T* OnFrame(const CVect3& at, CGMRepere** frameOut = nullptr) {
    CGMRepere* frame = NewFrame("frame");
    frame->SetPosition(at, framework::kWorldFrame, false);
    T* primitive = behaviour_test::MadeWithReference<T>();
    primitive->Init("primitive", frame);
    m_frames.push_back(NodRef<CGMRepere>::TakeOver(frame));
    if (frameOut != nullptr) {
      *frameOut = frame;
    }
    return primitive;
  }

 private:
  std::vector<NodRef<CGMRepere>> m_frames;
};

TEST_F(PrimitivesTest, ANewBoxIsTwentyWideEverywhereAndHasNoWorldBoxWithoutAFrame) {
  NodRef<CPrimitiveBox> box = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
  // Starting both at 1 proves that a failed call writes zeros into them and does not merely leave
  // them alone.
  CVect3 min(1, 1, 1);
  CVect3 max(1, 1, 1);
  EXPECT_FALSE(box->GetBoundingBox(&min, &max, 0));
  ExpectNear(min, CVect3());
  ExpectNear(max, CVect3());
  // The last argument picks the space: 0 is the world box, which needs a frame, and 1 the local
  // one, which does not.
  EXPECT_TRUE(box->GetBoundingBox(&min, &max, 1));
  ExpectNear(min, CVect3(-10, -10, -10));
  ExpectNear(max, CVect3(10, 10, 10));
  EXPECT_FLOAT_EQ(box->GetMaxHalfExtent(), 10.0f);
  // Corner 0 is the smallest corner and corner 1 the largest, the reverse of SetBox, which takes
  // the largest first.
  ExpectNear(box->Corner(0), CVect3(-10, -10, -10));
  ExpectNear(box->Corner(1), CVect3(10, 10, 10));
}

TEST_F(PrimitivesTest, TheHalfExtentIsHalfTheLargestSide) {
  struct Case {
    CVect3 extent;
    float half;
  };
  // The largest side lies along z, then x, then y, so each axis wins once: 30 / 2 = 15 twice and 6
  // / 2 = 3.
  for (const Case& c : {Case{CVect3(8, 2, 30), 15.0f}, Case{CVect3(30, 2, 8), 15.0f}, Case{CVect3(1, 6, 2), 3.0f}}) {
    NodRef<CPrimitiveBox> box = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
    box->SetBox(c.extent, CVect3());
    EXPECT_FLOAT_EQ(box->GetMaxHalfExtent(), c.half);
  }
}

TEST_F(PrimitivesTest, TheWorldBoxOfARaisedTurnedBoxEnclosesItsEightCorners) {
  CGMRepere* frame = nullptr;
  CPrimitiveBox* box = OnFrame<CPrimitiveBox>(CVect3(100, 5, 0), &frame);
  box->SetBox(CVect3(1, 2, 3), CVect3(-1, -2, -3));
  // A quarter turn about y swaps the half sides along x and z, from (1, 2, 3) to (3, 2, 1). Around
  // (100, 5, 0) this gives x 97 to 103, y 3 to 7 and z -1 to 1.
  frame->SetAngles(0, kQuarterTurn, 0, -1, true);
  CVect3 min;
  CVect3 max;
  ASSERT_TRUE(box->GetBoundingBox(&min, &max, 0));
  ExpectNear(min, CVect3(97, 3, -1), 1e-4f);
  ExpectNear(max, CVect3(103, 7, 1), 1e-4f);
  // Tilted about x as well: the world box grows to hold the tilted corners.
  frame->SetAngles(kQuarterTurn, 0, 0, -1, true);
  // The new angles replace the turn about y. Only y and z swap now, giving half sides (1, 3, 2): x
  // 99 to 101, y 2 to 8 and z -2 to 2.
  ASSERT_TRUE(box->GetBoundingBox(&min, &max, 0));
  ExpectNear(min, CVect3(99, 2, -2), 1e-4f);
  ExpectNear(max, CVect3(101, 8, 2), 1e-4f);
}

TEST_F(PrimitivesTest, APointOnAFaceEdgeOrCornerIsInsideAndOneJustOutsideIsNot) {
  CPrimitiveBox* box = OnFrame<CPrimitiveBox>(CVect3(0, 0, 0));
  box->SetBox(CVect3(1, 1, 1), CVect3(-1, -1, -1));
  NodRef<CPrimitivePoint> point = NodRef<CPrimitivePoint>::Adopt(new CPrimitivePoint());
  struct Case {
    CVect3 at;
    bool inside;
  };
  // The bounds are inclusive: 1 on a box that ends at 1 is inside, 1.001 is not.
  for (const Case& c :
       {Case{CVect3(1, 0, 0), true}, Case{CVect3(1, 1, 0), true}, Case{CVect3(-1, -1, -1), true},
        Case{CVect3(0, 0, 0), true}, Case{CVect3(1.001f, 0, 0), false}, Case{CVect3(0, 0, -1.5f), false}}) {
    point->SetPoint(c.at);
    EXPECT_EQ(box->Intersects(point.Get()), c.inside) << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(point->Intersects(box), c.inside) << "either order";
  }
  EXPECT_FALSE(box->Intersects(nullptr));
}

TEST_F(PrimitivesTest, APointIsTakenIntoATurnedBoxsFrameAndTwoPointsNeverMeet) {
  CGMRepere* frame = nullptr;
  CPrimitiveBox* box = OnFrame<CPrimitiveBox>(CVect3(100, 0, 0), &frame);
  box->SetBox(CVect3(1, 1, 10), CVect3(-1, -1, -10));
  frame->SetAngles(0, kQuarterTurn, 0, -1, true);
  NodRef<CPrimitivePoint> point = NodRef<CPrimitivePoint>::Adopt(new CPrimitivePoint());
  // The point is 8 from the centre along world x, which is the box's own z after the turn, so it
  // is within 10. The next one is 8 along world z, the box's own x, where the half side is only 1.
  // Without the turn both answers would be the other way round.
  point->SetPoint(CVect3(108, 0, 0));
  EXPECT_TRUE(box->Intersects(point.Get())) << "the box's long side lies along x once turned";
  point->SetPoint(CVect3(100, 0, 8));
  EXPECT_FALSE(box->Intersects(point.Get()));
  NodRef<CPrimitivePoint> other = NodRef<CPrimitivePoint>::Adopt(new CPrimitivePoint());
  // The same place as the first point, so the answer is false even for points that coincide.
  other->SetPoint(CVect3(100, 0, 8));
  EXPECT_FALSE(point->Intersects(other.Get()));
}

TEST_F(PrimitivesTest, BoxesMeetWhenACornerOfOneLiesInTheOtherTheirTurnsIgnored) {
  NodRef<CPrimitiveBox> a = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
  NodRef<CPrimitiveBox> b = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
  a->SetBox(CVect3(1, 1, 1), CVect3(0, 0, 0));
  // Only the corner (p.x, q.y, q.z) of b, with p its largest and q its smallest corner, is in a.
  b->SetBox(CVect3(0.5f, 3, 3), CVect3(-3, 0.5f, 0.5f));
  // That corner is (0.5, 0.5, 0.5), within a's 0 to 1 on each axis; the other seven have an x of
  // -3 or a y or z of 3.
  EXPECT_TRUE(IntersectBoxBox(a.Get(), b.Get()));
  EXPECT_TRUE(BoxContainsCornerOf({CVect3(1, 1, 1), CVect3(0, 0, 0)}, CVect3(0.5f, 3, 3), CVect3(-3, 0.5f, 0.5f)));
  // Two long thin boxes laid across each other have no corner inside the other.
  a->SetBox(CVect3(10, 1, 1), CVect3(-10, -1, -1));
  b->SetBox(CVect3(1, 1, 10), CVect3(-1, -1, -10));
  // Both boxes hold the cube from -1 to 1 around the origin, yet the answer is false: the test
  // asks for corners, not for shared space. Each corner is 10 out along the other box's thin x or
  // z.
  EXPECT_FALSE(a->Intersects(b.Get()));
  EXPECT_FALSE(IntersectPrimitives(a.Get(), nullptr));
}

TEST_F(PrimitivesTest, AMovedBoxRecomputesItsBoundsBeforeAnswering) {
  CGMRepere* frame = nullptr;
  CPrimitiveBox* box = OnFrame<CPrimitiveBox>(CVect3(0, 0, 0), &frame);
  box->SetBox(CVect3(1, 1, 1), CVect3(-1, -1, -1));
  CVect3 min;
  CVect3 max;
  box->GetBoundingBox(&min, &max, 0);
  EXPECT_FALSE(box->IsBoundsDirty());
  // The move only marks the bounds dirty; the next query does the work and gives 50 - 1 and 50 + 1
  // along x.
  frame->SetPosition(CVect3(50, 0, 0), framework::kWorldFrame, true);
  EXPECT_TRUE(box->IsBoundsDirty());
  box->GetBoundingBox(&min, &max, 0);
  ExpectNear(min, CVect3(49, -1, -1));
  ExpectNear(max, CVect3(51, 1, 1));
}

TEST_F(PrimitivesTest, APointFollowsItsFrameAndNeverTurns) {
  CGMRepere* frame = nullptr;
  CPrimitivePoint* point = OnFrame<CPrimitivePoint>(CVect3(3, 4, 5), &frame);
  point->UpdateBounds();
  ExpectNear(point->GetPoint(), CVect3(3, 4, 5));
  // The turn is asked of the frame, and the frame itself still faces +z afterwards: having a point
  // attached keeps it straight.
  frame->SetAngles(0, kQuarterTurn, 0, -1, true);
  CVect3 direction;
  CVect3 up;
  frame->GetAxes(&direction, &up, framework::kWorldFrame);
  ExpectNear(direction, CVect3(0, 0, 1));
  frame->SetPosition(CVect3(7, 0, 0), framework::kWorldFrame, true);
  EXPECT_TRUE(point->IsBoundsDirty());
  point->UpdateBounds();
  ExpectNear(point->GetPoint(), CVect3(7, 0, 0));
}

TEST_F(PrimitivesTest, TheCornersFileRoundTripsAndWorldCornersBecomeRelativeWhenAttached) {
  NodRef<CPrimitiveBox> written = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
  written->SetName("zone");
  written->SetBox(CVect3(4, 5, 6), CVect3(-1, -2, -3));
  ASSERT_EQ(written->Save(), 0u);
  NodRef<CPrimitiveBox> read = NodRef<CPrimitiveBox>::Adopt(new CPrimitiveBox());
  ASSERT_EQ(read->LoadById(written->GetId()), 0u);
  ExpectNear(read->Corner(0), CVect3(-1, -2, -3));
  ExpectNear(read->Corner(1), CVect3(4, 5, 6));

  // Version 1 held world corners.
  const std::vector<std::uint8_t> old = ChunkBuilder()
                                            .Named("old")
                                            .Begin("SBHV", 1)
                                            .Begin("BHVS", 1)
                                            .U16(0)
                                            .End()
                                            .End()
                                            .Begin("SPTX", 1)
                                            .Begin("PTDB", 1)
                                            .F32(98)
                                            .F32(0)
                                            .F32(-1)
                                            .F32(102)
                                            .F32(4)
                                            .F32(1)
                                            .End()
                                            .End()
                                            .Bytes();
  CPrimitiveBox* box = OnFrame<CPrimitiveBox>(CVect3(100, 0, 0));
  ASSERT_EQ(behaviour_test::ReadChunksInto(*box, old), 0u);
  // The attach message makes old world corners relative, so it must come after the read. The frame
  // is at x 100: 98 - 100 = -2 and 102 - 100 = 2, while y and z stay as they are.
  SendMsg(box, EMSG_ATTACH, 0, 0);
  ExpectNear(box->Corner(0), CVect3(-2, 0, -1));
  ExpectNear(box->Corner(1), CVect3(2, 4, 1));

  std::vector<std::uint8_t> wrong = old;
  // Only the first letter of the tag changes; sizes and contents stay intact, so the tag alone
  // causes the error.
  wrong[static_cast<std::size_t>(FindTag(wrong, "SPTX"))] = 'X';
  EXPECT_EQ(behaviour_test::ReadChunksInto(*box, wrong), framework::kErrWrongTag);
  std::vector<std::uint8_t> cut = ChunkBuilder()
                                      .Named("cut")
                                      .Begin("SBHV", 1)
                                      .Begin("BHVS", 1)
                                      .U16(0)
                                      .End()
                                      .End()
                                      .Begin("SPTX", 1)
                                      .Begin("PTDB", 2)
                                      .F32(1)
                                      .F32(2)
                                      .End()
                                      .End()
                                      .Bytes();
  // The corners need six floats and this chunk ends after two, so the read fails inside the chunk.
  EXPECT_EQ(behaviour_test::ReadChunksInto(*box, cut), framework::kErrChunkRead);
}

}  // namespace
}  // namespace scene_test

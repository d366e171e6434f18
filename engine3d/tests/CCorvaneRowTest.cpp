// Row parameterisation: knots, resampling, tensions, texture u and span tables, including rows of
// fewer than three points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneKnots.h"

namespace {

// Checks how a single row is prepared for tessellation: knots, resampled knots, tensions, texture
// u, spans, neighbour lookup and reset. Tests that need a row get it from NewRow, which gives it
// uniform knots, then run one step on it and compare the points or spans with values worked out by
// hand. The open flag decides most results: an open row is a line with two ends, a closed one a
// ring whose last point leads back to the first.
class CCorvaneRowTest : public ::testing::Test {
 protected:
  // The returned pointer lasts only until the next call, which replaces m_row and destroys the row
  // before it.
  CCorvaneRow* NewRow(int points, bool open, int columns) {
    m_row = std::make_unique<CCorvaneRow>(&m_core);
    m_row->AllocateRowPoints(points);
    // Must come before UniformRowKnots, which spaces lines and rings differently.
    if (open) m_row->rowFlags |= CCorvaneRow::kOpen;
    m_row->columns = columns;
    m_row->UniformRowKnots();
    return m_row.get();
  }

  CCorvaneCore m_core;
  // Declared after m_core, so the row is destroyed before the core it was built with.
  std::unique_ptr<CCorvaneRow> m_row;
};

TEST_F(CCorvaneRowTest, UniformKnotsOfRingsAndLines) {
  CCorvaneRow* ring = NewRow(4, false, 8);
  // A ring of n points steps by 1/n, leaving the last quarter for the leg back to point 0; a line
  // steps by 1/(n - 1) and ends on 1.
  const float ringKnots[] = {0.0f, 0.25f, 0.5f, 0.75f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ring->points[i].knot, ringKnots[i]);
  CCorvaneRow* line = NewRow(4, true, 8);
  const float lineKnots[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(line->points[i].knot, lineKnots[i]);
  EXPECT_EQ(line->points[3].knot, 1.0f);
}

TEST_F(CCorvaneRowTest, SegmentsOfRingsAndLines) {
  struct Case {
    int points;
    bool open;
    int segments;  // distinct segment indices in the table
  } cases[] = {{4, false, 4}, {4, true, 2}, {2, true, 1}, {1, true, 1}, {1, false, 1}, {3, false, 3}};
  for (const Case& c : cases) {
    CCorvaneRow* row = NewRow(c.points, c.open, 40);
    row->BuildRowSpans();
    int total = 0;
    int lastSegment = -1;
    int distinct = 0;
    for (const CorvaneRowSpan& span : row->spans) {
      total += span.count;
      if (span.segment != lastSegment) ++distinct;
      lastSegment = span.segment;
      // Every node lies inside the point array.
      for (const CCorvanePoint* p : {span.a, span.b, span.c}) {
        EXPECT_GE(p, row->points);
        EXPECT_LT(p, row->points + row->pointCount);
      }
    }
    // 40 columns need 41 samples, because both edges of the grid are counted.
    EXPECT_EQ(total, 41) << c.points << (c.open ? " open" : " closed");
    EXPECT_EQ(distinct, c.segments) << c.points << (c.open ? " open" : " closed");
  }
}

TEST_F(CCorvaneRowTest, ResamplingEndsOnExactOne) {
  const float knots[] = {0.0f, 0.5f, 1.0f};
  CorvaneKnotSample samples[5];
  ResampleKnots(samples, 5, knots, 3);
  EXPECT_EQ(samples[0].param, 0);
  EXPECT_EQ(samples[0].index, 0);
  EXPECT_EQ(samples[2].param, kCorvaneKnotOne / 2);
  EXPECT_EQ(samples[4].param, kCorvaneKnotOne);
  EXPECT_EQ(samples[4].index, 2);
  // NaN or out-of-range knots are clamped into [0, 1].
  const float bad[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), 7.0f, 1.0f};
  ResampleKnots(samples, 5, bad, 4);
  for (const CorvaneKnotSample& s : samples) {
    EXPECT_GE(s.param, 0);
    EXPECT_LE(s.param, kCorvaneKnotOne);
  }
}

TEST_F(CCorvaneRowTest, TensionsFromWeights) {
  struct Case {
    float w, next, tension;
  } cases[] = {{1.0f, 1.0f, 0.5f},     {20000.0f, 5.0f, 1.0f}, {20000.0f, 20000.0f, 0.5f},
               {5.0f, 20000.0f, 0.0f}, {3.0f, 1.0f, 0.75f},    {0.0f, 0.0f, 0.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CorvaneTension(c.w, c.next), c.tension);
  // NaN counts as the weight 0.0001.
  EXPECT_FLOAT_EQ(CorvaneTension(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.0001f / 1.0001f);

  CCorvaneRow* line = NewRow(5, true, 4);
  line->RowTensions();
  // Tension 1 at the first point and 0 at the last but one make the curve start and end on the end
  // points themselves.
  EXPECT_EQ(line->points[0].tension, 1.0f);
  EXPECT_EQ(line->points[3].tension, 0.0f);
  EXPECT_EQ(line->points[4].tension, 1.0f);
  EXPECT_FLOAT_EQ(line->points[1].tension, 0.5f);
}

TEST_F(CCorvaneRowTest, TextureUAlongRingsAndLines) {
  CCorvaneRow* ring = NewRow(4, false, 4);
  ring->AssignRowU(0.0f, 1.0f, 0.5f, 2.0f);
  // u = 0.5 + 2 * i / 4.
  const float ringU[] = {0.5f, 1.0f, 1.5f, 2.0f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ring->points[i].u, ringU[i]);

  // Squared chord lengths 1 and 4: u at 1/5 of the way after the first step.
  CCorvaneRow* line = NewRow(3, true, 4);
  // Steps of 1 and 2: plain lengths would put the middle point at 1/3, not 0.2.
  line->points[0].radiusX = 0.0f;
  line->points[1].radiusX = 1.0f;
  line->points[2].radiusX = 3.0f;
  line->AssignRowU(0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(line->points[0].u, 0.0f);
  EXPECT_FLOAT_EQ(line->points[1].u, 0.2f);
  EXPECT_FLOAT_EQ(line->points[2].u, 1.0f);
  // Coincident points have no chord length: u stays finite.
  CCorvaneRow* flat = NewRow(3, true, 4);
  flat->AssignRowU(0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(flat->points[1].u, 0.0f);
  EXPECT_FLOAT_EQ(flat->points[2].u, 1.0f);
}

TEST_F(CCorvaneRowTest, PointAtWrapsRingsAndClampsLines) {
  CCorvaneRow* ring = NewRow(3, false, 4);
  EXPECT_EQ(ring->PointAt(3), &ring->points[0]);
  // A negative index must wrap to a positive one, which a bare % would not do.
  EXPECT_EQ(ring->PointAt(-1), &ring->points[2]);
  CCorvaneRow* line = NewRow(2, true, 4);
  EXPECT_EQ(line->PointAt(-2), &line->points[0]);
  EXPECT_EQ(line->PointAt(5), &line->points[1]);
  CCorvaneRow* empty = NewRow(0, true, 4);
  EXPECT_EQ(empty->PointAt(0), nullptr);
  empty->BuildRowSpans();
  EXPECT_TRUE(empty->spans.empty());
}

TEST_F(CCorvaneRowTest, ResetClearsAnimationStateAndWrapsPhases) {
  CCorvaneRow* row = NewRow(2, false, 4);
  row->points[0].phase = -10;
  row->points[0].offset = {1.0f, 2.0f, 3.0f};
  row->points[0].flags = CCorvanePoint::kLocked;
  // A turn is 2880 units, so three whole turns drop out and 5 remains; -10 becomes 2870.
  row->points[1].phase = 2880 * 3 + 5;
  row->ResetRowPoints();
  EXPECT_EQ(row->points[0].phase, 2870);
  EXPECT_EQ(row->points[1].phase, 5);
  EXPECT_EQ(row->points[0].offset.x, 0.0f);
  EXPECT_EQ(row->points[0].flags, 0);
}

}  // namespace

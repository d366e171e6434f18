// Spline path kinds: arc-length tables of known curves, points at fractions of the length,
// even progress at constant speed, and bad control points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "motion/CMNOPort.h"
#include "motion/nodes/CMMNodGiveArcLen.h"
#include "motion/nodes/CMMNodMotionPath.h"
#include "motion/nodes/CMNodeArcLen.h"
#include "motion/nodes/CMNodeSFromT.h"
#include "motion/nodes/CMNodeVFromS.h"
#include "motion/tests/MotionTestValues.h"

namespace {

using namespace motion_test;

std::vector<float> KeyTimes(const CMNKeyList& list) {
  std::vector<float> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetKey(i)->GetTime());
  return out;
}

// An arc-length table of `points`, made by a CMNodeArcLen.
CMNKeyList* ArcLengthTable(CMNKeyList* points) {
  points->AddRef();
  CMNodeArcLen arcLen;
  arcLen.SetInputValue(1, points);
  EXPECT_NE(arcLen.GetOutput(), nullptr);
  return points;
}

TEST(CMNodeArcLenTest, CollinearPointsGiveTheirDistances) {
  CMNodeArcLen node;
  EXPECT_STREQ(node.GetName(), "CMNodeArcLen");
  CMNKeyList* points = VectorKeys({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  node.SetInputValue(1, points);
  auto* out = dynamic_cast<CMNKeyList*>(node.GetOutput());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetTable(), points->GetTable());  // the output shares the rewritten keys
  const std::vector<float> times = KeyTimes(*out);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 0, 1e-4);
  EXPECT_NEAR(times[1], 1, 1e-4);
  EXPECT_NEAR(times[2], 3, 1e-4);
  // A second evaluation on the same list gives the same times.
  node.GetOutputPort()->Invalidate();
  node.GetOutput();
  EXPECT_EQ(KeyTimes(*out), times);
}

TEST(CMNodeArcLenTest, CircleThroughManyPointsHasTheCircumference) {
  // 64 points on a circle of radius 10, closed: the spline stays within a hair of the circle.
  auto* points = new CMNKeyList();
  const int n = 64;
  for (int i = 0; i <= n; ++i) {
    const float a = 2 * 3.14159265f * static_cast<float>(i) / n;
    points->AppendKey(new CMNKey(0, new CMNVect3(10 * std::cos(a), 10 * std::sin(a), 0)));
  }
  CMNKeyList* table = ArcLengthTable(points);
  const float total = table->GetKey(n)->GetTime();
  EXPECT_NEAR(total, 2 * 3.14159265f * 10, 0.01f);
  EXPECT_NEAR(table->GetKey(n / 4)->GetTime(), total / 4, 0.01f);
  table->Release();
}

TEST(CMNodeArcLenTest, BadControlPointsDoNotHang) {
  CMNodeArcLen node;
  node.SetInputValue(1, VectorKeys({{0, 0, 0}, {NAN, 1, 0}, {3, 0, 0}}));
  EXPECT_NE(node.GetOutput(), nullptr);
  CMNodeArcLen far;
  far.SetInputValue(1, VectorKeys({{0, 0, 0}, {1e9f, 3e8f, 0}, {-1e9f, 1e9f, 0}}));
  EXPECT_NE(far.GetOutput(), nullptr);
  CMNodeArcLen mistyped;
  mistyped.SetInputValue(1, FloatKeys({{0, 1}, {1, 2}}));
  EXPECT_EQ(mistyped.GetOutput(), nullptr);
  EXPECT_EQ(mistyped.GetLastStatus(), 2);
  CMNodeArcLen empty;
  empty.SetInputValue(1, new CMNKeyList());
  EXPECT_NE(empty.GetOutput(), nullptr);
}

std::vector<float> PointAt(CMNodeVFromS& node, float s) {
  node.SetInputValue(1, F(s));
  return Flatten(node.GetOutput());
}

TEST(CMNodeVFromSTest, PointsAtFractionsOfAStraightPath) {
  CMNKeyList* table = ArcLengthTable(VectorKeys({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}));
  CMNodeVFromS node;
  node.SetInputValue(2, table);
  // The spline's parameter runs unevenly here (x = (u^2 + u) / 2 on the first segment), but
  // the point found is at the asked distance along the line.
  for (float s : {0.0f, 0.1f, 0.2f, 1.0f / 3, 0.5f, 0.9f, 1.0f, 1.5f, -1.0f}) {
    const std::vector<float> p = PointAt(node, s);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], 3 * std::clamp(s, 0.0f, 1.0f), 2e-4) << s;
    EXPECT_NEAR(p[1], 0, 1e-6);
  }
  EXPECT_EQ(PointAt(node, 1.0f), (std::vector<float>{3, 0, 0}));  // the last control point
  table->Release();
}

TEST(CMNodeVFromSTest, SmallTablesAndMistypedPoints) {
  CMNodeVFromS node;
  node.SetInputValue(2, new CMNKeyList());
  EXPECT_EQ(PointAt(node, 0.5f), (std::vector<float>{0, 0, 0}));
  node.SetInputValue(2, VectorKeys({{4, 5, 6}}));
  EXPECT_EQ(PointAt(node, 0.5f), (std::vector<float>{4, 5, 6}));
  CMNKeyList* table = FloatKeys({{0, 1}, {2, 2}});
  node.SetInputValue(2, table);
  node.SetInputValue(1, F(0.5f));
  EXPECT_EQ(node.GetOutput(), nullptr);
  EXPECT_EQ(node.GetLastStatus(), 2);
  // Coincident control points make a segment of no length.
  CMNKeyList* still = ArcLengthTable(VectorKeys({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  node.SetInputValue(2, still);
  EXPECT_EQ(PointAt(node, 0.5f), (std::vector<float>{1, 1, 1}));
  still->Release();
}

TEST(CMNodeSFromTTest, FractionOfTheTotalLength) {
  CMNodeSFromT node;
  CMNKeyList* table = FloatKeys({{0, 0}, {4, 0}, {10, 0}});
  node.SetInputValue(2, table);
  node.SetInputValue(1, F(2));
  EXPECT_EQ(Flatten(node.GetOutput()), (std::vector<float>{10}));
  node.SetInputValue(1, F(0.25f));
  EXPECT_EQ(Flatten(node.GetOutput()), (std::vector<float>{2.5f}));
  node.SetInputValue(1, F(-3));
  EXPECT_EQ(Flatten(node.GetOutput()), (std::vector<float>{0}));
  node.SetInputValue(2, new CMNKeyList());
  EXPECT_EQ(Flatten(node.GetOutput()), (std::vector<float>{0}));
}

// A quarter circle of radius 10 through 7 points, travelled with a linear speed profile
// (fraction = t over 0..1 s): equal time steps must give equal distances along the curve.
class MotionPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path->AddRef();
    length->AddRef();
    for (CMNode* node : {static_cast<CMNode*>(path), static_cast<CMNode*>(length)}) {
      auto* points = new CMNKeyList();
      for (int i = 0; i <= 6; ++i) {
        const float a = 3.14159265f / 2 * static_cast<float>(i) / 6;
        points->AppendKey(new CMNKey(0, new CMNVect3(10 * std::cos(a), 10 * std::sin(a), 0)));
      }
      node->SetInputValue(2, points);
      node->SetInputValue(3, FloatKeys({{0, 0}, {1, 1}}));
    }
  }
  void TearDown() override {
    length->Release();
    path->Release();
  }
  CMMNodMotionPath* path = new CMMNodMotionPath("path");
  CMMNodGiveArcLen* length = new CMMNodGiveArcLen("length");
};

TEST_F(MotionPathTest, ConstantSpeedAdvancesEvenly) {
  std::vector<std::vector<float>> points;
  std::vector<float> travelled;
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    path->SetInputValue(1, F(t));
    length->SetInputValue(1, F(t));
    points.push_back(Flatten(path->GetOutput()));
    travelled.push_back(Flatten(length->GetOutput()).at(0));
    ASSERT_EQ(points.back().size(), 3u);
    // Every point lies near the circle (the end segments, whose outer neighbour is the end
    // point itself, bulge inward slightly).
    EXPECT_NEAR(std::hypot(points.back()[0], points.back()[1]), 10.0f, 0.05f);
  }
  const float quarter = 3.14159265f * 10 / 2;
  EXPECT_NEAR(travelled.back(), quarter, 0.02f);
  for (size_t i = 1; i < points.size(); ++i) {
    const float step = std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
    // Chords of equal arcs; the arcs themselves are equal to the table's precision.
    EXPECT_NEAR(step, travelled.back() / 20, 0.002f) << i;
    EXPECT_NEAR(travelled[i] - travelled[i - 1], travelled.back() / 20, 1e-4) << i;
  }
  EXPECT_NEAR(points.front()[0], 10, 1e-4);
  EXPECT_NEAR(points.back()[1], 10, 1e-4);
}

TEST_F(MotionPathTest, NewControlPointsReachTheOutput) {
  path->SetInputValue(1, F(1));
  Flatten(path->GetOutput());
  path->SetInputValue(2, VectorKeys({{0, 0, 0}, {0, 0, 5}}));
  EXPECT_EQ(Flatten(path->GetOutput()), (std::vector<float>{0, 0, 5}));
}

}  // namespace

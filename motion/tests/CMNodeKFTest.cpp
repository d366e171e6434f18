// Key-frame nodes: one table per interpolation type with values worked by hand, then the
// quaternion node, the spring smoothing and the failure cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "motion/CMNFloat.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNQuat.h"
#include "motion/CMNVect3.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "motion/nodes/CMNodeKFQuat.h"
#include "motion/nodes/CMNodeKFV3.h"

namespace {

// Checks key-frame nodes from the outside: keys go into input 1, a time into input 2, and reading
// the output runs the interpolation. A table of cases covers the interpolation types for floats,
// and separate tests cover vectors, quaternions, spring smoothing and bad input. A node remembers
// its last time and search position, so the samples of a case run in order on one node and some
// results depend on the sample before. Expected values are worked out by hand.
struct Key {
  float time;
  float value;
  bool hasTangent = false;
  float tangent = 0.0f;
};

// The list comes back at count 0, so the input that receives it becomes its holder. A tangent is
// set only where asked for, because a key without one is a case of its own and not the same as a
// tangent of 0.
CMNKeyList* FloatKeys(const std::vector<Key>& keys) {
  auto* list = new CMNKeyList();
  for (const Key& k : keys) {
    auto* key = new CMNKey(k.time, new CMNFloat(k.value));
    if (k.hasTangent) key->SetTangent(new CMNFloat(k.tangent));
    list->AddKey(key);
  }
  return list;
}

// Replaces the time and pulls the output. An output that is missing or not a float gives NaN,
// which fails a nearness check instead of crashing the test.
float At(CMNode& node, float t) {
  node.SetInputValue(2, new CMNFloat(t));
  auto* out = dynamic_cast<CMNFloat*>(node.GetOutput());
  return out ? out->Get() : NAN;
}

struct Sample {
  float t;
  float expected;
};

struct TypeCase {
  const char* what;
  int type;
  std::vector<Key> keys;
  std::vector<Sample> samples;  // evaluated in order on one fresh node
};

// Five per unit of time: t = 0.5 lies a quarter of the way along and gives 2.5 when linear.
const std::vector<Key> kTwoKeys = {{0, 0}, {2, 10}};
const std::vector<Key> kLine = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
// Curved data tells the types apart: halfway from 1 to 4 a straight line would give 2.5, the cubic
// gives 2.25 and the quadratic 0.75 x 1 + 0.75 x 4 - 0.25 x 9 = 1.5.
const std::vector<Key> kSquares = {{0, 0}, {1, 1}, {2, 4}, {3, 9}};

TEST(CMNodeKFTest, FloatInterpolationTable) {
  // Two types need care. Step treats a time exactly on an inner key as the end of the segment
  // before it, so t = 1 still gives the first key's value, and past the end it stays on the last
  // key but one. Key-only answers for the span since the previous sample: from 0.5 to 1.2 it
  // passes the key at 1 and gives 5, from 1.2 to 1.4 it passes none and gives 0, and from 1.4 to
  // 2.1 it passes the key at 2 and gives 7.
  const TypeCase cases[] = {
      {"linear", CMNodeKF::kLinear, kTwoKeys, {{0.5f, 2.5f}, {-1, 0}, {3, 10}, {2, 10}, {1, 5}}},
      {"step", CMNodeKF::kStep, kTwoKeys, {{0.5f, 0}, {2, 0}, {3, 0}}},
      {"step, three keys", CMNodeKF::kStep, {{0, 1}, {1, 2}, {2, 3}}, {{1.5f, 2}, {1, 1}, {5, 2}, {-3, 1}}},
      {"cubic reproduces linear data", CMNodeKF::kCubic, kLine, {{1.5f, 1.5f}, {0.25f, 0.25f}}},
      // Segment 1: m0 = (4-0)*1/2 = 2, m1 = (9-1)*1/2 = 4 -> 1 + 1 + 0.25 + 0 = 2.25.
      // Segment 0: m0 = 1, m1 = 2 -> 0.5 - 0.25 + 0.125 = 0.375.
      {"cubic on squares", CMNodeKF::kCubic, kSquares, {{1.5f, 2.25f}, {0.5f, 0.375f}}},
      // (u^2-u)p- + (1-u^2)p0 + (2u-u^2)p1 + (u^2-u)p2 at u = 0.5.
      {"quadratic", CMNodeKF::kQuadratic, kSquares, {{1.5f, 1.5f}, {0.5f, -0.25f}, {2.0f, 4.0f}}},
      {"quadratic reproduces linear data", CMNodeKF::kQuadratic, kLine, {{1.25f, 1.25f}}},
      // Last segment: the key after is the last key again, so the curve bends: 2.4375.
      {"quadratic, last segment", CMNodeKF::kQuadratic, kLine, {{2.25f, 2.4375f}}},
      // u = 0.25: (3u^2 - 2u^3) * 10 = 1.5625; tangents 4 and -2 add 0.5625 and 0.09375.
      {"hermite with tangents", CMNodeKF::kHermite, {{0, 0, true, 4}, {2, 10, true, -2}}, {{0.5f, 2.21875f}}},
      {"hermite without tangents", CMNodeKF::kHermite, kTwoKeys, {{0.5f, 1.5625f}, {2, 10}}},
      {"hermite, unit tangents on a line", CMNodeKF::kHermite, {{0, 0, true, 1}, {1, 1, true, 1}}, {{0.5f, 0.5f}}},
      {"key only",
       CMNodeKF::kKeyOnly,
       {{1, 5}, {2, 7}, {3, 9}},
       {{0.5f, 5}, {1.2f, 5}, {1.4f, 0}, {2.1f, 7}, {3.5f, 0}}},
      {"unknown type is linear", 7, kTwoKeys, {{0.5f, 2.5f}}},
      {"single key gives its value", CMNodeKF::kCubic, {{1, 4}}, {{0, 4}, {3, 4}}},
      {"time going backwards restarts the search",
       CMNodeKF::kLinear,
       {{0, 0}, {1, 10}, {2, 20}, {3, 30}},
       {{2.5f, 25}, {0.5f, 5}, {2.0f, 20}, {2.9f, 29}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    CMNodeKFFLoat node;
    // The node's name is spelled differently from its class.
    EXPECT_STREQ(node.GetName(), "CMNodeKFFloat");
    // The type is handed back as given, even the unknown 7, which is then evaluated as linear.
    EXPECT_EQ(node.SetInterpolation(k.type), k.type);
    node.SetInputValue(1, FloatKeys(k.keys));
    // All samples use the same node on purpose: a fresh one for each would hide mistakes in
    // resuming the search or in the remembered time.
    for (const Sample& s : k.samples) EXPECT_NEAR(At(node, s.t), s.expected, 1e-5) << "t = " << s.t;
  }
}

TEST(CMNodeKFTest, VectorNodeInterpolatesEachComponent) {
  CMNodeKFV3 node("PositionNode");
  EXPECT_EQ(node.GetInputCount(), 2);
  auto* list = new CMNKeyList();
  list->AddKey(new CMNKey(0, new CMNVect3(0, 0, 0)));
  list->AddKey(new CMNKey(2, new CMNVect3(10, -2, 4)));
  node.SetInputValue(1, list);
  // A quarter of the way from 0 to 2, so each component is a quarter of the second key's.
  node.SetInputValue(2, new CMNFloat(0.5f));
  auto* out = dynamic_cast<CMNVect3*>(node.GetOutput());
  ASSERT_NE(out, nullptr);
  float x, y, z;
  out->Get(x, y, z);
  EXPECT_FLOAT_EQ(x, 2.5f);
  EXPECT_FLOAT_EQ(y, -0.5f);
  EXPECT_FLOAT_EQ(z, 1.0f);
  // The output object is written in place, never replaced.
  node.SetInputValue(2, new CMNFloat(1.0f));
  EXPECT_EQ(node.GetOutput(), out);
  out->Get(x, y, z);
  EXPECT_FLOAT_EQ(x, 5.0f);
}

class QuatNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* list = new CMNKeyList();
    list->AddKey(new CMNKey(0, new CMNQuat()));
    // A turn by an angle has w = cos(angle / 2) and z = sin(angle / 2); for 90 degrees both are
    // the square root of 0.5.
    list->AddKey(new CMNKey(1, new CMNQuat(h, 0, 0, h)));  // a quarter turn about z
    node.SetInputValue(1, list);
  }
  CQuat At(float t) {
    node.SetInputValue(2, new CMNFloat(t));
    auto* out = dynamic_cast<CMNQuat*>(node.GetOutput());
    // A missing output becomes NaN in all four parts, so any comparison with it fails.
    return out ? out->Get() : CQuat(NAN, NAN, NAN, NAN);
  }
  const float h = std::sqrt(0.5f);
  CMNodeKFQuat node{"RotationNode"};
};

TEST_F(QuatNodeTest, EveryInterpolatingTypeIsTheSlerp) {
  const float pi = 3.14159265f;
  for (int type : {CMNodeKF::kLinear, CMNodeKF::kCubic, CMNodeKF::kHermite, CMNodeKF::kQuadratic}) {
    SCOPED_TRACE(type);
    node.SetInterpolation(type);
    const CQuat q = At(0.5f);
    // Halfway through 90 degrees is 45, and a quaternion stores half of that: 22.5 degrees, or pi
    // / 8.
    EXPECT_NEAR(q.w, std::cos(pi / 8), 1e-5);
    EXPECT_NEAR(q.z, std::sin(pi / 8), 1e-5);
    EXPECT_NEAR(q.x, 0, 1e-6);
  }
}

TEST_F(QuatNodeTest, StepAndKeyOnly) {
  node.SetInterpolation(CMNodeKF::kStep);
  EXPECT_FLOAT_EQ(At(0.5f).w, 1.0f);
  EXPECT_FLOAT_EQ(At(3.0f).w, 1.0f);  // key n - 2
  node.SetInterpolation(CMNodeKF::kKeyOnly);
  EXPECT_FLOAT_EQ(At(3.5f).w, 1.0f);  // key 0 lies before the previous time: identity
  EXPECT_FLOAT_EQ(At(-1.0f).w, 1.0f);
}

TEST_F(QuatNodeTest, SmoothingTurnsTowardTheTargetStepByStep) {
  node.EnableSmoothing(true);
  node.SetInterpolation(CMNodeKF::kStep);
  auto* list = new CMNKeyList();
  // A single key fixes the target whatever the time, so any change in the output comes from the
  // smoothing alone.
  list->AddKey(new CMNKey(0, new CMNQuat(h, 0, 0, h)));
  node.SetInputValue(1, list);
  // One step from the identity: slerp by stiffness x gain = 0.05 of 90 degrees = 4.5 degrees.
  const float half = 0.05f * 3.14159265f / 4;
  CQuat q = At(0.0f);
  EXPECT_NEAR(q.w, std::cos(half), 1e-5);
  EXPECT_NEAR(q.z, std::sin(half), 1e-5);
  // The velocity is a rotation too. After the first step from rest it equals the whole turn made
  // so far.
  const auto* velocity = dynamic_cast<CMNQuat*>(node.GetVelocity());
  ASSERT_NE(velocity, nullptr);
  EXPECT_NEAR(velocity->Get().z, std::sin(half), 1e-5);
  // Ten seconds make many small steps, enough for the turn to settle on the target within the
  // tolerance.
  for (float t = 1; t <= 10; t += 1) q = At(t);
  EXPECT_NEAR(q.w, h, 1e-3);
  EXPECT_NEAR(q.z, h, 1e-3);
  // Repeated small turns must not let the quaternion drift away from unit length.
  EXPECT_NEAR(q.w * q.w + q.z * q.z, 1.0f, 1e-5);
}

TEST(CMNodeKFSmoothingTest, FloatSpringStepsAtTwentyFivePerSecond) {
  // The numbers below follow v = (target - x) x 0.05 + v x 0.5, then x = x + v, starting from x =
  // 0 and v = 0. The second step, for example, has (10 - 0.5) x 0.05 = 0.475 plus 0.5 x 0.5 =
  // 0.25.
  CMNodeKFFLoat node;
  node.EnableSmoothing(true);
  node.SetInputValue(1, FloatKeys({{0, 10}}));
  // dt 0: one step, v = 10 * 0.05 = 0.5.
  EXPECT_NEAR(At(node, 0.0f), 0.5f, 1e-6);
  // dt 0.1: 2.5 steps -> 2: v = 0.475 + 0.25, x = 1.225; v = 0.43875 + 0.3625, x = 2.02625.
  EXPECT_NEAR(At(node, 0.1f), 2.02625f, 1e-5);
  // The velocity left after the third step, 0.43875 + 0.3625; it carries over into the next call.
  EXPECT_NEAR(dynamic_cast<CMNFloat*>(node.GetVelocity())->Get(), 0.80125f, 1e-5);
  EXPECT_NEAR(dynamic_cast<CMNFloat*>(node.GetSmoothedValue())->Get(), 2.02625f, 1e-5);
  // Time going backwards makes one step.
  const float before = dynamic_cast<CMNFloat*>(node.GetSmoothedValue())->Get();
  // One more step adds about 0.8, so the value keeps moving toward 10 although the time went back.
  const float after = At(node, 0.05f);
  EXPECT_GT(after, before);
  // A long jump is capped, not a stall.
  EXPECT_NEAR(At(node, 1.0e6f), 10.0f, 1e-3);
}

TEST(CMNodeKFFailureTest, MissingOrMistypedInputsGiveTheStatuses) {
  CMNodeKFFLoat node;
  // Evaluate is called directly because the status is wanted here, not the output. Status 2 stands
  // for an input that is missing or of the wrong type.
  EXPECT_EQ(node.Evaluate(), 2);  // no key list value
  node.SetInputValue(1, FloatKeys({{0, 1}}));
  EXPECT_EQ(node.Evaluate(), 2);  // no time value
  // A value is present but is a vector where a float is needed; it must be refused like a missing
  // one.
  node.SetInputValue(2, new CMNVect3());
  EXPECT_EQ(node.Evaluate(), 2);
  node.SetInputValue(2, new CMNFloat(0.5f));
  EXPECT_EQ(node.Evaluate(), 0);

  auto* wrong = new CMNKeyList();
  // The list itself is of the right type; only the value inside its key is wrong for a float node.
  wrong->AddKey(new CMNKey(0, new CMNVect3()));
  node.SetInputValue(1, wrong);
  EXPECT_EQ(node.Evaluate(), 2);
  auto* hollow = new CMNKeyList();
  // A key may exist without a value, so finding the key is not enough for the node.
  hollow->AddKey(new CMNKey(0, nullptr));
  node.SetInputValue(1, hollow);
  EXPECT_EQ(node.Evaluate(), 2);
}

TEST(CMNodeKFTest, ReplacingAndRemovingKeysBetweenEvaluations) {
  CMNodeKFFLoat node;
  CMNKeyList* list = FloatKeys({{0, 0}, {2, 10}});
  // The test goes on editing the list after handing it over and needs a reference of its own for
  // that.
  list->AddRef();
  node.SetInputValue(1, list);
  EXPECT_EQ(At(node, 1), 5.0f);
  // The key at 2 s is replaced (and destroyed); the node sees the new key once told.
  list->AddKey(new CMNKey(2.0f, new CMNFloat(20)));
  node.SetInputValue(1, list);
  // Halfway to the new value 20; a node still using the old key would give 5.
  EXPECT_EQ(At(node, 1), 10.0f);
  list->RemoveAt(1);
  node.SetInputValue(1, list);
  // Only the key at 0 is left, and a single key gives its value at any time.
  EXPECT_EQ(At(node, 1), 0.0f);
  list->Release();
}

TEST(CMNodeKFFailureTest, EmptyListKeepsTheOutput) {
  CMNodeKFFLoat node;
  node.SetInputValue(1, FloatKeys({{0, 3}}));
  EXPECT_EQ(At(node, 0), 3.0f);
  node.SetInputValue(1, new CMNKeyList());
  // With no keys nothing is written, so the 3 from the evaluation before is read again.
  EXPECT_EQ(At(node, 1), 3.0f);
}

}  // namespace

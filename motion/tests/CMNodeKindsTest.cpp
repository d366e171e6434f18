// The node kinds other than key-frame and spline nodes: one table row per kind (inputs in,
// output out, worked by hand from each kind's formula), then the kinds with state over
// sequences of evaluations, and the compound kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "motion/nodes/CMMNodDefSAS.h"
#include "motion/nodes/CMMNodGlobMat.h"
#include "motion/nodes/CMNodeBlend.h"
#include "motion/nodes/CMNodeCurves.h"
#include "motion/nodes/CMNodeDefSAS.h"
#include "motion/nodes/CMNodeDyn1.h"
#include "motion/nodes/CMNodeDynV3.h"
#include "motion/nodes/CMNodeEpiTrochoid.h"
#include "motion/nodes/CMNodeHelix.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "motion/nodes/CMNodeKeyLists.h"
#include "motion/nodes/CMNodeLocMat.h"
#include "motion/nodes/CMNodeMatMult.h"
#include "motion/nodes/CMNodeNormCoord.h"
#include "motion/nodes/CMNodePlaneCol1.h"
#include "motion/nodes/CMNodeQuatFromOrient.h"
#include "motion/nodes/CMNodeRepere.h"
#include "motion/nodes/CMNodeRoll.h"
#include "motion/nodes/CMNodeSin.h"
#include "motion/nodes/CMNodeSin3.h"
#include "motion/nodes/CMNodeSwitch2.h"
#include "motion/nodes/CMNodeTimeCond.h"
#include "motion/nodes/CMNodeTimeStart.h"
#include "motion/nodes/CMNodeTrigger.h"
#include "motion/nodes/CMNodeV3FromFloat.h"
#include "motion/tests/MotionTestValues.h"

namespace {

using namespace motion_test;
using Input = std::function<CMNData*()>;

// One case of the kind table. Inputs are positional: entry 0 feeds input 1, and a list shorter
// than the node's input count leaves the trailing inputs unset, which is how the "missing input"
// rows work. The expected values are the flattened output and are compared when status is 0. With
// any other status the output must be null, so those rows leave the list empty.
struct KindRow {
  const char* what;
  std::function<CMNode*()> make;
  std::vector<Input> inputs;  // an empty function leaves that input unset
  std::vector<float> expected;
  int status = 0;
};

// Builds the node through the constructor that takes a name; kinds tested through their default
// constructor use DefaultKind. Returning a function instead of a node means that nothing is
// created until the test reaches the row.
template <class T>
std::function<CMNode*()> Kind() {
  return [] { return new T("node"); };
}
template <class T>
std::function<CMNode*()> DefaultKind() {
  return [] { return new T(); };
}

const float kPi = 3.14159265f;
// Cosine and sine of 45 degrees. Quaternions here have the scalar part first, so Q(kH, 0, 0, kH)
// is a quarter turn about z.
const float kH = std::sqrt(0.5f);

// Kinds differ in how they treat an unusable input, and the rows pin this down. Sin without its
// third input and NormCoord with a float axis fail with status 2 and no output. Sin3 and Repere
// report status 0 and hand back the value they already held: zeros for Sin3, the identity for
// Repere. Switch2 reports status 1 when its selector picks neither vector.
std::vector<KindRow> Rows() {
  // Sin takes the sine of input 1 times input 2 plus input 3: 1 * 2 + 0.5 = 2.5. Sin3 multiplies
  // that by its fourth input and writes the result to all three components.
  const float s25 = std::sin(2.5f);
  // Helix at time 1 with period 4 has made a quarter of a turn, so its third component is 2 * 0.25
  // = 0.5. With period 0 the turn counts as 0, which leaves just the phase: sin(0.5) in the second
  // component and 0 in the others.
  const float turn = 6.2832f * 0.25f;
  // For EpiTrochoid the radii 1 and 2 give the factor 3 = 1 + 2 and the inner angle theta * 3 / 2.
  // The third component is input 5 times theta plus input 6.
  const float theta = kPi / 2;
  // Worked numbers for the less obvious rows. Blend weights input 2 by w and input 3 by 1 - w:
  // 0.25 * 4 = 1 and 0.75 * 8 = 6. DefSAS on axis 1 gives 1 - 0.5 * 2 / 2 = 0.5 there and 1 + 0.2
  // * 0.5 = 1.1 on the others; the clamped row would reach 1 - 10 * 3 / 2 = -14 and stops at
  // 0.001. Roll turns 1 / 2 radian into degrees. KeyLists rows flatten to all key times followed
  // by all key values.
  return {
      {"Sin", Kind<CMNodeSin>(), {[] { return F(1); }, [] { return F(2); }, [] { return F(0.5f); }}, {s25}},
      {"Sin, missing input", Kind<CMNodeSin>(), {[] { return F(1); }, [] { return F(2); }}, {}, 2},
      {"Sin3",
       Kind<CMNodeSin3>(),
       {[] { return F(1); }, [] { return F(2); }, [] { return F(0.5f); }, [] { return F(2); }},
       {2 * s25, 2 * s25, 2 * s25}},
      {"Sin3, missing input keeps the output",
       Kind<CMNodeSin3>(),
       {[] { return F(1); }, [] { return F(2); }, [] { return F(0.5f); }},
       {0, 0, 0}},
      {"Sin3, mistyped input keeps the output",
       Kind<CMNodeSin3>(),
       {[] { return F(1); }, [] { return F(2); }, [] { return F(0.5f); }, [] { return V(0, 0, 0); }},
       {0, 0, 0}},
      // Local = diag(2,3,4,1) with (1,2,3) in elements 12-14; P x Local scales rows 0-2 by 2.
      {"Repere",
       Kind<CMNodeRepere>(),
       {[] { return V(1, 2, 3); }, [] { return Q(1, 0, 0, 0); }, [] { return V(2, 3, 4); },
        [] {
          // The parent scales by 2 but has no translation, and its last row is that of the
          // identity. Multiplied from the left it therefore leaves the local translation (1,2,3)
          // as it is.
          return M({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
        }},
       {4, 0, 0, 0, 0, 6, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1}},
      {"Repere, missing parent keeps the matrix",
       Kind<CMNodeRepere>(),
       {[] { return V(1, 2, 3); }, [] { return Q(1, 0, 0, 0); }, [] { return V(2, 3, 4); }},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"Helix",
       Kind<CMNodeHelix>(),
       {[] { return F(1); }, [] { return F(4); }, [] { return F(0.5f); }, [] { return V(1, 0, 0); },
        [] { return V(0, 1, 0); }, [] { return V(0, 0, 2); }},
       {std::sin(turn), std::sin(0.5f + turn), 0.5f}},
      {"Helix, period 0",
       Kind<CMNodeHelix>(),
       {[] { return F(1); }, [] { return F(0); }, [] { return F(0.5f); }, [] { return V(1, 0, 0); },
        [] { return V(0, 1, 0); }, [] { return V(0, 0, 2); }},
       {0, std::sin(0.5f), 0}},
      // Quarter turn about z times diag(2,1,1): column 0 doubled; translation in 12-14.
      {"LocMat",
       DefaultKind<CMNodeLocMat>(),
       {[] { return V(1, 2, 3); }, [] { return Q(kH, 0, 0, kH); }, [] { return V(2, 1, 1); }},
       {0, -1, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
      // B x A with B = identity plus element (0,1) = 1 and A = diag(1,2,3,1).
      {"MatMult",
       DefaultKind<CMNodeMatMult>(),
       {[] {
          // Input 1 is the right-hand factor A. Its unequal diagonal makes the order visible:
          // element (0,1) of B x A is 1 * 2 = 2, while A x B would give 1 there.
          return M({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1});
        },
        [] {
          return M({1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        }},
       {1, 2, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}},
      // Local x P: the translation row is scaled too, unlike Repere.
      {"GlobMat",
       Kind<CMMNodGlobMat>(),
       {[] { return V(1, 2, 3); }, [] { return Q(1, 0, 0, 0); }, [] { return V(2, 3, 4); },
        [] {
          // Same inputs as the Repere row, so the two results differ by the order of the product
          // alone: here (1,2,3) becomes (2,4,6).
          return M({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
        }},
       {4, 0, 0, 0, 0, 6, 0, 0, 0, 0, 8, 0, 2, 4, 6, 1}},
      {"Switch2 below 1",
       Kind<CMNodeSwitch2>(),
       {[] { return F(0.5f); }, [] { return V(1, 2, 3); }, [] { return V(4, 5, 6); }},
       {1, 2, 3}},
      {"Switch2 below 2",
       Kind<CMNodeSwitch2>(),
       {[] { return F(1.5f); }, [] { return V(1, 2, 3); }, [] { return V(4, 5, 6); }},
       {4, 5, 6}},
      {"Switch2 at 2.5",
       Kind<CMNodeSwitch2>(),
       {[] { return F(2.5f); }, [] { return V(1, 2, 3); }, [] { return V(4, 5, 6); }},
       {},
       1},
      {"Switch2 at -1.5",
       Kind<CMNodeSwitch2>(),
       {[] { return F(-1.5f); }, [] { return V(1, 2, 3); }, [] { return V(4, 5, 6); }},
       {},
       1},
      {"Switch2 at NaN",
       Kind<CMNodeSwitch2>(),
       {[] { return F(NAN); }, [] { return V(1, 2, 3); }, [] { return V(4, 5, 6); }},
       {},
       1},
      {"TimeCond a > b", Kind<CMNodeTimeCond>(), {[] { return F(2); }, [] { return F(1); }}, {1}},
      {"TimeCond a = b", Kind<CMNodeTimeCond>(), {[] { return F(1); }, [] { return F(1); }}, {0}},
      {"Blend",
       Kind<CMNodeBlend>(),
       {[] { return F(0.25f); }, [] { return V(4, 0, 0); }, [] { return V(0, 8, 0); }},
       {1, 6, 0}},
      {"DynV3, first step",
       Kind<CMNodeDynV3>(),
       {[] { return F(0); }, [] { return V(10, 0, 0); }, [] { return F(0.1f); }, [] { return F(0.5f); },
        [] { return F(0.5f); }},
       {0.5f, 0, 0}},
      {"EpiTrochoid",
       Kind<CMNodeEpiTrochoid>(),
       {[=] { return F(theta); }, [] { return F(1); }, [] { return F(2); }, [] { return F(0.5f); }, [] { return F(2); },
        [] { return F(1); }},
       {3 * std::cos(theta) - 0.5f * std::cos(theta * 1.5f), 3 * std::sin(theta) - 0.5f * std::sin(theta * 1.5f),
        2 * theta + 1}},
      {"Curves, type 0", Kind<CMNodeCurves>(), {[] { return F(0.5f); }}, {std::sin(0.5f)}},
      {"V3FromFloat",
       Kind<CMNodeV3FromFloat>(),
       {[] { return F(1); }, [] { return F(2); }, [] { return F(3); }},
       {1, 2, 3}},
      {"QuatFromOrient",
       Kind<CMNodeQuatFromOrient>(),
       {[] { return F(180); }, [] { return V(0, 0, 1); }},
       {std::cos(kPi / 2), 0, 0, 1}},
      {"QuatFromOrient keeps the axis length",
       Kind<CMNodeQuatFromOrient>(),
       {[] { return F(90); }, [] { return V(0, 2, 0); }},
       {kH, 0, 2 * kH, 0}},
      {"Roll", Kind<CMNodeRoll>(), {[] { return F(2); }, [] { return F(1); }}, {28.647889756f}},
      // First evaluation restarts from (0,10,0) with velocity (1,0,0), then one step under
      // (0,-1,0).
      {"Dyn1, first evaluation",
       Kind<CMNodeDyn1>(),
       {[] { return F(0); }, [] { return V(0, -1, 0); }, [] { return V(0, 10, 0); }, [] { return V(1, 0, 0); },
        [] { return F(1); }, [] { return V(0, 0, 0); }, [] { return V(0, 1, 0); }, [] { return F(0.5f); }},
       {1, 9, 0}},
      {"NormCoord",
       DefaultKind<CMNodeNormCoord>(),
       {[] { return V(2, 4, 6); }, [] { return I(1); }, [] { return F(2); }},
       {2}},
      {"NormCoord, axis 3",
       DefaultKind<CMNodeNormCoord>(),
       {[] { return V(2, 4, 6); }, [] { return I(3); }, [] { return F(2); }},
       {0}},
      {"NormCoord, axis given as a float",
       DefaultKind<CMNodeNormCoord>(),
       {[] { return V(2, 4, 6); }, [] { return F(1); }, [] { return F(2); }},
       {},
       2},
      {"DefSAS",
       DefaultKind<CMNodeDefSAS>(),
       {[] { return F(0.5f); }, [] { return I(1); }, [] { return F(2); }, [] { return F(0.2f); },
        [] { return V(1, 2, 3); }},
       {1.1f, 0.5f, 1.1f}},
      {"DefSAS, squash clamped",
       DefaultKind<CMNodeDefSAS>(),
       {[] { return F(10); }, [] { return I(2); }, [] { return F(2); }, [] { return F(0); }, [] { return V(1, 2, 3); }},
       {1, 1, 0.001f}},
      {"DefSAS, axis outside 0-2",
       DefaultKind<CMNodeDefSAS>(),
       {[] { return F(0.5f); }, [] { return I(5); }, [] { return F(2); }, [] { return F(0.2f); },
        [] { return V(1, 2, 3); }},
       {1.1f, 1.1f, 1.1f}},
      {"KeyLists row 1",
       DefaultKind<CMNodeKeyLists>(),
       {[] { return I(1); }},
       {0, 0.25f, 0.5f, 0.75f, 1, 1, 0.6f, 0.5f, 0.6f, 1}},
      {"KeyLists row 0",
       DefaultKind<CMNodeKeyLists>(),
       {[] { return I(0); }},
       {0, 0.05f, 0.25f, 0.47f, 0.7f, 1, 0, 0.5f, 1, 0.5f, 0.1f, 0}},
      {"KeyLists row 5 is empty", DefaultKind<CMNodeKeyLists>(), {[] { return I(5); }}, {}},
      {"TimeStart before", Kind<CMNodeTimeStart>(), {[] { return F(3); }, [] { return F(5); }}, {0}},
      {"TimeStart after", Kind<CMNodeTimeStart>(), {[] { return F(5); }, [] { return F(3); }}, {2}},
  };
}

// Runs each row on a fresh node, so no state passes from one row to the next. Kinds whose result
// depends on earlier evaluations get their own tests further down.
TEST(CMNodeKindsTest, InputsToOutputsPerKind) {
  for (const KindRow& row : Rows()) {
    SCOPED_TRACE(row.what);
    CMNode* node = row.make();
    node->AddRef();
    for (size_t i = 0; i < row.inputs.size(); ++i) {
      // Node inputs are numbered from 1 and the vector from 0. The value is created at this
      // moment, so each node receives its own object.
      if (row.inputs[i]) node->SetInputValue(static_cast<int>(i + 1), row.inputs[i]());
    }
    // GetOutput triggers the evaluation, so the status has to be read after it.
    CMNData* out = node->GetOutput();
    EXPECT_EQ(node->GetLastStatus(), row.status);
    if (row.status == 0) {
      // Has to stop the test here, since Flatten below needs a value. "KeyLists row 5" passes
      // through this branch: its output exists but flattens to nothing, unlike the failed Switch2
      // rows, which have no output at all.
      ASSERT_NE(out, nullptr);
      const std::vector<float> got = Flatten(out);
      // Equal sizes are required before the loop indexes both vectors with the same i.
      ASSERT_EQ(got.size(), row.expected.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], row.expected[i], 1e-5) << "element " << i;
      }
    } else {
      EXPECT_EQ(out, nullptr);
    }
    node->Release();
  }
}

TEST(CMNodeKindsTest, DefaultNames) {
  EXPECT_STREQ(CMNodeLocMat().GetName(), "CMNodeLocMat");
  EXPECT_STREQ(CMNodeMatMult().GetName(), "CMNodeMatMult");
  // The default name of this kind is not its class name: the two words are swapped.
  EXPECT_STREQ(CMNodeNormCoord().GetName(), "CMNodeCoordNorm");
  EXPECT_STREQ(CMNodeDefSAS().GetName(), "CMNodeDefSAS");
  EXPECT_STREQ(CMNodeKeyLists().GetName(), "CMNodeKeyLists");
  EXPECT_STREQ(CMNodePlaneCol1().GetName(), "CMNodePlaneCol1");
  EXPECT_STREQ(CMMNodDefSAS().GetName(), "CMMNodDefSAS");
}

// Evaluates `node` once per row of inputs (input number i + 1 takes row[i]) and collects the
// first output component.
std::vector<float> Sequence(CMNode& node, const std::vector<std::vector<Input>>& rows) {
  std::vector<float> out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      // An input with an empty function, or beyond the end of the row, keeps what was set earlier.
      // Tests rely on this to set constant inputs once before calling Sequence.
      if (row[i]) node.SetInputValue(static_cast<int>(i + 1), row[i]());
    }
    // The same node is pulled for every row, so its internal state carries over. at(0) throws if
    // the output flattens to nothing.
    out.push_back(Flatten(node.GetOutput()).at(0));
  }
  return out;
}

// The signal rises at time 2, so the outputs at 2 and 3 are 0 and 3 - 2 = 1. At time 4 the signal
// is low and the output is 0; the rise at time 5 starts the count again from 0.
TEST(CMNodeKindsTest, TriggerCountsFromTheLastRise) {
  CMNodeTrigger node("trigger");
  const float signals[] = {0, 1, 1, 0, 1};
  std::vector<std::vector<Input>> rows;
  for (int i = 0; i < 5; ++i) {
    const float t = static_cast<float>(i + 1);
    const float s = signals[i];
    // The lambdas run inside Sequence, after this loop has ended, so t and s must be captured by
    // value.
    rows.push_back({[=] { return F(t); }, [=] { return F(s); }});
  }
  EXPECT_EQ(Sequence(node, rows), (std::vector<float>{0, 0, 1, 0, 0}));
}

TEST(CMNodeKindsTest, PlaneCol1FlagsAMovingApproach) {
  CMNodePlaneCol1 node;
  // Inputs 2 and 3 are a point of the plane and its normal. They stay fixed, and the rows built by
  // `at` supply input 1 alone.
  node.SetInputValue(2, V(0, 0, 0));
  node.SetInputValue(3, V(0, 1, 0));
  auto at = [](float y) { return std::vector<Input>{[=] { return V(0, y, 0); }}; };
  // 1: far above; 0.05: within 0.1 and closer; 0.04: moved too little; -0.5: beneath, closer;
  // -0.2: beneath but moving away.
  EXPECT_EQ(Sequence(node, {at(1), at(0.05f), at(0.04f), at(-0.5f), at(-0.2f)}), (std::vector<float>{0, 1, 0, 1, 0}));
}

TEST(CMNodeKindsTest, Dyn1BouncesOnThePlane) {
  CMNodeDyn1 node("ball");
  // Inputs 2 to 4 are the acceleration, the start position and the start velocity; 6 and 7 are a
  // point and the normal of the plane; 8 is the share of speed kept in a bounce.
  node.SetInputValue(2, V(0, -1, 0));
  node.SetInputValue(3, V(0, 0.5f, 0));
  node.SetInputValue(4, V(0, 0, 0));
  node.SetInputValue(5, F(1));
  node.SetInputValue(6, V(0, 0, 0));
  node.SetInputValue(7, V(0, 1, 0));
  node.SetInputValue(8, F(0.5f));
  node.SetInputValue(1, F(0));
  // One step: v = (0,-1,0), x = (0,-0.5,0) below the plane and falling: v := 0.5 (0,1,0), x
  // pushed back onto the plane.
  EXPECT_EQ(Flatten(node.GetOutput()), (std::vector<float>{0, 0, 0}));
  // Going back in time restarts from the inputs; a huge step is capped at 200 steps.
  node.SetInputValue(1, F(-1));
  EXPECT_EQ(Flatten(node.GetOutput()), (std::vector<float>{0, 0, 0}));
  node.SetInputValue(1, F(1.0e9f));
  EXPECT_TRUE(std::isfinite(Flatten(node.GetOutput()).at(1)));
}

// Both nodes chase a constant 10. The values 0.1, 0.5 and 0.5 given to the spring must equal the
// smoothing settings the key-frame node uses by itself, so a change to either side breaks this
// test.
TEST(CMNodeKindsTest, DynV3MatchesTheKeyFrameSpring) {
  CMNodeDynV3 spring("spring");
  spring.SetInputValue(2, V(10, 0, 0));
  spring.SetInputValue(3, F(0.1f));
  spring.SetInputValue(4, F(0.5f));
  spring.SetInputValue(5, F(0.5f));
  CMNodeKFFLoat smoothed;
  smoothed.EnableSmoothing(true);
  smoothed.SetInputValue(1, FloatKeys({{0, 10}}));
  // The gaps are uneven on purpose of coverage: 0.1, 0.2, 0.05 and 1.65, so both nodes must also
  // agree on how elapsed time is divided into steps.
  for (float t : {0.0f, 0.1f, 0.3f, 0.35f, 2.0f}) {
    spring.SetInputValue(1, F(t));
    smoothed.SetInputValue(2, F(t));
    EXPECT_NEAR(Flatten(spring.GetOutput()).at(0), Flatten(smoothed.GetOutput()).at(0), 1e-4) << t;
  }
  // A jump of the clock is capped at 200 steps.
  spring.SetInputValue(1, F(1.0e9f));
  // The capped number of steps is still enough for the spring to settle on its target.
  EXPECT_NEAR(Flatten(spring.GetOutput()).at(0), 10.0f, 1e-3);
}

TEST(CMNodeKindsTest, CurvesByType) {
  CMNodeCurves node("curve");
  node.SetInputValue(1, F(0.5f));
  const float expected[] = {std::sin(0.5f), std::cos(0.5f), std::exp(0.5f), std::exp(-0.5f) * std::cos(0.5f), 0};
  const int types[] = {0, 1, 2, 3, 9};
  for (int i = 0; i < 5; ++i) {
    // The input is not touched between rounds, so the new result appears only if changing the type
    // also invalidates the output. Type 9 is no known curve and yields 0.
    node.SetCurveType(types[i]);
    EXPECT_NEAR(Flatten(node.GetOutput()).at(0), expected[i], 1e-6) << types[i];
  }
}

TEST(CMNodeKindsTest, DefSASCompoundFollowsTheBuiltInCurve) {
  auto* node = new CMMNodDefSAS();
  node->AddRef();
  node->SetInputValue(1, V(0, 0.5f, 0));
  node->SetInputValue(2, I(1));
  node->SetInputValue(3, F(1));
  node->SetInputValue(4, F(0.5f));
  // u = 0.5 lies in the row-0 segment from (0.47, 0.5) to (0.7, 0.1), neighbours (0.25, 1.0)
  // and (1.0, 0.0): cubic with h = 0.23.
  const float h = 0.23f;
  // End slopes of the segment, each taken across the two neighbouring keys and scaled to the
  // segment length: m0 = -0.9 * 0.23 / 0.45 = -0.46 and m1 = -0.5 * 0.23 / 0.53, about -0.217.
  const float m0 = (0.1f - 1.0f) * h / (0.7f - 0.25f);
  const float m1 = (0.0f - 0.5f) * h / (1.0f - 0.47f);
  // Position inside the segment, 0.03 / 0.23 or about 0.13, not the normalized coordinate 0.5. The
  // cubic then gives f of about 0.439, and the components across the axis come to about 1.22.
  const float u = (0.5f - 0.47f) / h;
  const float f =
      0.5f + m0 * u + (3 * 0.1f - 2 * m0 - 3 * 0.5f - m1) * u * u + (2 * 0.5f + m0 - 2 * 0.1f + m1) * u * u * u;
  const std::vector<float> got = Flatten(node->GetOutput());
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0], 1 + f * 0.5f, 1e-5);
  // Along the axis the curve plays no part: 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(got[1], 0.75f, 1e-6);
  EXPECT_NEAR(got[2], 1 + f * 0.5f, 1e-5);
  // Changing the outer input reaches the inner nodes and comes back out.
  node->SetInputValue(4, F(0.0f));
  // With amount 0 both formulas reduce to exactly 1, so an exact comparison holds.
  EXPECT_EQ(Flatten(node->GetOutput()), (std::vector<float>{1, 1, 1}));
  node->Release();
}

}  // namespace

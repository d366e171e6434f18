// Node manager: creation by type record, lifetimes, global time, and a graph of several kinds
// that evaluates on demand and only again after a change.
#include "motion/CMNodeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeindex>
#include <vector>

#include "motion/CMNFloat.h"
#include "motion/CMNIPort.h"
#include "motion/CMNOPort.h"
#include "motion/nodes/CMMNodDefSAS.h"
#include "motion/nodes/CMMNodGiveArcLen.h"
#include "motion/nodes/CMMNodGlobMat.h"
#include "motion/nodes/CMMNodMotionPath.h"
#include "motion/nodes/CMNodeArcLen.h"
#include "motion/nodes/CMNodeBlend.h"
#include "motion/nodes/CMNodeCurves.h"
#include "motion/nodes/CMNodeDefSAS.h"
#include "motion/nodes/CMNodeDyn1.h"
#include "motion/nodes/CMNodeDynV3.h"
#include "motion/nodes/CMNodeEpiTrochoid.h"
#include "motion/nodes/CMNodeHelix.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "motion/nodes/CMNodeKFQuat.h"
#include "motion/nodes/CMNodeKFV3.h"
#include "motion/nodes/CMNodeKeyLists.h"
#include "motion/nodes/CMNodeLocMat.h"
#include "motion/nodes/CMNodeMatMult.h"
#include "motion/nodes/CMNodeNormCoord.h"
#include "motion/nodes/CMNodePlaneCol1.h"
#include "motion/nodes/CMNodeQuatFromOrient.h"
#include "motion/nodes/CMNodeRepere.h"
#include "motion/nodes/CMNodeRoll.h"
#include "motion/nodes/CMNodeSFromT.h"
#include "motion/nodes/CMNodeSin.h"
#include "motion/nodes/CMNodeSin3.h"
#include "motion/nodes/CMNodeSwitch2.h"
#include "motion/nodes/CMNodeTimeCond.h"
#include "motion/nodes/CMNodeTimeStart.h"
#include "motion/nodes/CMNodeTrigger.h"
#include "motion/nodes/CMNodeV3FromFloat.h"
#include "motion/nodes/CMNodeVFromS.h"
#include "motion/tests/MotionTestValues.h"

namespace {

using namespace motion_test;

// Pulls the node's output, which evaluates it if needed. A missing or non-float output becomes
// NAN, which compares unequal to everything, so the calling expectation fails instead of
// dereferencing null.
float Value(CMNode* node) {
  auto* f = dynamic_cast<CMNFloat*>(node->GetOutput());
  return f ? f->Get() : NAN;
}

TEST(CMNodeManagerTest, CreatesAKeyFrameVectorNodeRegisteredOnce) {
  CMNodeManager manager;
  CMNode* node = manager.CreateNode(typeid(CMNodeKFV3), "PositionNode");
  ASSERT_NE(dynamic_cast<CMNodeKFV3*>(node), nullptr);
  EXPECT_STREQ(node->GetName(), "PositionNode");
  EXPECT_EQ(node->GetInputCount(), 2);
  // The single reference belongs to the manager, so the test must not release the node.
  EXPECT_EQ(node->GetRefCount(), 1);
  EXPECT_EQ(manager.GetNodeCount(), 1u);
  // Node numbers start at 1.
  EXPECT_EQ(manager.GetNode(1), node);
}

// A value type and a built-in type both have type records but are not node kinds. The request must
// fail without leaving an entry behind.
TEST(CMNodeManagerTest, UnknownTypeGivesNullAndRegistersNothing) {
  CMNodeManager manager;
  EXPECT_EQ(manager.CreateNode(typeid(CMNFloat), "x"), nullptr);
  EXPECT_EQ(manager.CreateNode(typeid(int), "x"), nullptr);
  EXPECT_EQ(manager.GetNodeCount(), 0u);
}

TEST(CMNodeManagerTest, PlainNodeCarriesTheCallersReferenceToo) {
  CMNodeManager manager;
  CMNode* node = manager.CreateNode(typeid(CMNode), "plain");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetRefCount(), 2);
  // Gives up the caller's reference; the manager's own one remains and keeps the node alive until
  // teardown.
  node->Release();
}

// Creates one node of each listed kind under the same requested name "n". Two kinds,
// CMNodePlaneCol1 and CMMNodDefSAS, keep their built-in name instead, which is why the table has a
// name column.
TEST(CMNodeManagerTest, EveryKindOfTheTableIsCreated) {
  struct Kind {
    // A reference, because type_info cannot be copied. The objects behind typeid last for the
    // whole program.
    const std::type_info& type;
    const char* name;  // the name the node carries
  };
  const Kind kinds[] = {
      {typeid(CMNodeSin), "n"},
      {typeid(CMNodeSin3), "n"},
      {typeid(CMNodeRepere), "n"},
      {typeid(CMNodeKFFLoat), "n"},
      {typeid(CMNodeKFV3), "n"},
      {typeid(CMNodeKFQuat), "n"},
      {typeid(CMNodeHelix), "n"},
      {typeid(CMNodeLocMat), "n"},
      {typeid(CMNodeMatMult), "n"},
      {typeid(CMMNodGlobMat), "n"},
      {typeid(CMNodeSwitch2), "n"},
      {typeid(CMNodeTimeCond), "n"},
      {typeid(CMNodeBlend), "n"},
      {typeid(CMNodeDynV3), "n"},
      {typeid(CMNodeArcLen), "n"},
      {typeid(CMNodeVFromS), "n"},
      {typeid(CMMNodMotionPath), "n"},
      {typeid(CMNodeEpiTrochoid), "n"},
      {typeid(CMNodeCurves), "n"},
      {typeid(CMNodeV3FromFloat), "n"},
      {typeid(CMNodeTrigger), "n"},
      {typeid(CMNodeQuatFromOrient), "n"},
      {typeid(CMNodeRoll), "n"},
      {typeid(CMNodeSFromT), "n"},
      {typeid(CMMNodGiveArcLen), "n"},
      {typeid(CMNodeDyn1), "n"},
      {typeid(CMNodePlaneCol1), "CMNodePlaneCol1"},
      {typeid(CMNodeNormCoord), "n"},
      {typeid(CMNodeDefSAS), "n"},
      {typeid(CMMNodDefSAS), "CMMNodDefSAS"},
      {typeid(CMNodeKeyLists), "n"},
      {typeid(CMNodeTimeStart), "n"},
  };
  CMNodeManager manager;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.type.name());
    CMNode* node = manager.CreateNode(k.type, "n");
    ASSERT_NE(node, nullptr);
    // typeid on the dereferenced pointer yields the dynamic type, so a table entry that builds the
    // wrong class is caught even though CreateNode returns a plain CMNode pointer.
    EXPECT_EQ(std::type_index(typeid(*node)), std::type_index(k.type));
    EXPECT_STREQ(node->GetName(), k.name);
    EXPECT_EQ(node->GetRefCount(), 1);
  }
  // One node per row of the table above; a new row needs this number raised as well.
  EXPECT_EQ(manager.GetNodeCount(), 32u);
}

// Each test gets its own manager, which owns the nodes made through it and is destroyed with the
// fixture.
class TimeTest : public ::testing::Test {
 protected:
  // A key-frame node whose value is slope * time between 0 and 10: Ramp(2) at time 1.5 gives 3.
  // Its time input is number 2 and is bound to the manager, so it has no time until the next
  // SetTime.
  CMNode* Ramp(float slope) {
    CMNode* node = manager.CreateNode(typeid(CMNodeKFFLoat), "ramp");
    node->SetInputValue(1, FloatKeys({{0, 0}, {10, 10 * slope}}));
    manager.BindTime(node, 2);
    return node;
  }
  CMNodeManager manager;
};

TEST_F(TimeTest, SetTimeInvalidatesBoundNodesAndTheyReadTheNewTime) {
  CMNode* a = Ramp(1);
  CMNode* b = Ramp(2);
  manager.SetTime(1.0f);
  EXPECT_EQ(Value(a), 1.0f);
  EXPECT_EQ(Value(b), 2.0f);
  manager.SetTime(1.5f);
  // SetTime marks the outputs as out of date without computing them; the reads below do the work.
  EXPECT_FALSE(a->GetOutputPort()->IsValid());
  EXPECT_FALSE(b->GetOutputPort()->IsValid());
  EXPECT_EQ(Value(a), 1.5f);
  EXPECT_EQ(Value(b), 3.0f);
  // Every bound input holds the same time object.
  EXPECT_EQ(a->GetInput(2)->GetHeldValue(), b->GetInput(2)->GetHeldValue());
}

TEST_F(TimeTest, BindingWritesNothingUntilTheNextSetTime) {
  manager.SetTime(4.0f);
  CMNode* a = Ramp(1);
  // The current time 4 is not copied into a newly bound input. A node bound late has to wait for
  // another SetTime.
  EXPECT_EQ(a->GetInput(2)->GetHeldValue(), nullptr);
  manager.SetTime(5.0f);
  EXPECT_EQ(Value(a), 5.0f);
}

TEST_F(TimeTest, SetTimeWithNothingBoundKeepsTheTime) {
  manager.SetTime(2.5f);
  EXPECT_EQ(manager.GetTime(), 2.5f);
}

// The reader returns input 1 minus input 2. After the ramp is deleted, input 1 still holds 3, so
// setting input 2 to 1 gives 3 - 1 = 2. If the time 4 still reached it, the result would be 3.
TEST_F(TimeTest, DeleteNodeLeavesItsReadersWithTheirLastValueAndTimeKeepsFlowing) {
  CMNode* ramp = Ramp(1);
  CMNode* reader = manager.CreateNode(typeid(CMNodeTimeStart), "reader");
  ramp->ConnectTo(reader, 1);
  reader->SetInputValue(2, F(0));
  manager.SetTime(3.0f);
  EXPECT_EQ(Value(reader), 3.0f);
  manager.DeleteNode(ramp);
  EXPECT_EQ(manager.GetNodeCount(), 1u);
  manager.SetTime(4.0f);  // the bound input of the deleted node no longer leads anywhere
  reader->SetInputValue(2, F(1));
  EXPECT_EQ(Value(reader), 2.0f);
  CMNode stranger("stranger");
  // Deleting a node the manager does not hold, or null, changes nothing.
  manager.DeleteNode(&stranger);
  manager.DeleteNode(nullptr);
  EXPECT_EQ(manager.GetNodeCount(), 1u);
}

TEST_F(TimeTest, DeleteNodeUnbindsItsInputsFromTheTime) {
  CMNode* kept = Ramp(1);
  CMNode* gone = Ramp(2);
  manager.BindTime(gone, 1);  // two inputs of the deleted node are bound
  // One binding from `kept` and two from `gone`, including the one added just above.
  ASSERT_EQ(manager.GetBoundInputCount(), 3u);
  CMNIPort* input = gone->GetInput(2);
  // Without this extra reference the port could be destroyed along with its node, and the check
  // after SetTime would read freed memory.
  input->AddRef();  // kept here to see what the time still writes into it
  manager.DeleteNode(gone);
  EXPECT_EQ(manager.GetBoundInputCount(), 1u);
  manager.SetTime(7.0f);
  // No time was set before the deletion, so the input was empty then. It stays empty because the
  // time 7 is no longer written to it.
  EXPECT_EQ(input->GetHeldValue(), nullptr);
  EXPECT_EQ(Value(kept), 7.0f);
  input->Release();
  // A node the manager does not hold keeps its bindings.
  CMNode stranger("stranger");
  // A plain node starts without inputs, so this creates the input 1 that is bound next.
  stranger.NewInput();
  manager.BindTime(&stranger, 1);
  manager.DeleteNode(&stranger);
  EXPECT_EQ(manager.GetBoundInputCount(), 2u);
}

// The ramp sits in the middle of a chain, with a link on its input and one on its output. Both
// links are checked from both ends, since a one-sided removal would leave a port pointing at a
// node that no longer knows it.
TEST_F(TimeTest, DisconnectNodeDropsEveryLink) {
  CMNode* ramp = Ramp(1);
  CMNode* reader = manager.CreateNode(typeid(CMNodeTimeStart), "reader");
  CMNode* upstream = Ramp(2);
  ramp->ConnectTo(reader, 1);
  upstream->ConnectTo(ramp, 1);
  manager.DisconnectNode(ramp);
  EXPECT_EQ(reader->GetInput(1)->GetSource(), nullptr);
  EXPECT_EQ(ramp->GetOutputPort()->GetTargetCount(), 0u);
  EXPECT_EQ(ramp->GetInput(1)->GetSource(), nullptr);
  EXPECT_EQ(upstream->GetOutputPort()->GetTargetCount(), 0u);
  manager.DisconnectNode(nullptr);
}

// A counting node, standing in for an expensive consumer at the end of the graph.
class CountingSum : public CMNode {
 public:
  CountingSum() : CMNode("count") {
    NewInput();
    NewInput();
    // Compute writes into this object, so it has to be in place before the first evaluation.
    SetOutputValue(new CMNFloat());
  }
  int Compute() override {
    // The count is what shows whether an evaluation really took place; the sum alone would look
    // the same when computed twice.
    ++computes;
    GetOutputFloat().Set(GetInputFloat(1).Get() + GetInputFloat(2).Get());
    return 0;
  }
  int computes = 0;
};

TEST_F(TimeTest, GraphOfSeveralKindsEvaluatesOnDemandAndOnlyAfterAChange) {
  // time -> ramp -> V3FromFloat(ramp, ramp, 0) -> Blend(w, ., (10,10,10)) -> DynV3 target
  // time -> Sin -> counting sum with a constant; everything is created by the manager.
  CMNode* ramp = Ramp(1);
  CMNode* v3 = manager.CreateNode(typeid(CMNodeV3FromFloat), "v3");
  CMNode* blend = manager.CreateNode(typeid(CMNodeBlend), "blend");
  CMNode* spring = manager.CreateNode(typeid(CMNodeDynV3), "spring");
  CMNode* sine = manager.CreateNode(typeid(CMNodeSin), "sine");
  auto* sum = new CountingSum();
  // This class is not in the manager's creation table, so it is built here and handed over. The
  // test does not release it afterwards.
  manager.RegisterNode(sum, typeid(CountingSum));
  ramp->ConnectTo(v3, 1);
  ramp->ConnectTo(v3, 2);
  v3->SetInputValue(3, F(0));
  // At time 2 the ramp gives (2,2,0), and the blend gives 0.5 * (2,2,0) + 0.5 * (10,10,10) =
  // (6,6,5), which the spring reaches in one step.
  blend->SetInputValue(1, F(0.5f));
  v3->ConnectTo(blend, 2);
  blend->SetInputValue(3, V(10, 10, 10));
  manager.BindTime(spring, 1);
  blend->ConnectTo(spring, 2);
  spring->SetInputValue(3, F(1));
  spring->SetInputValue(4, F(0));
  spring->SetInputValue(5, F(1));  // k g = 1, r = 0: the spring lands on its target each step
  manager.BindTime(sine, 1);
  sine->SetInputValue(2, F(1));
  sine->SetInputValue(3, F(0));
  sine->ConnectTo(sum, 1);
  sum->SetInputValue(2, F(100));

  manager.SetTime(2.0f);
  EXPECT_EQ(sum->computes, 0);  // nothing is computed before it is read
  EXPECT_NEAR(Value(sum), 100 + std::sin(2.0f), 1e-5);
  EXPECT_EQ(Flatten(spring->GetOutput()), (std::vector<float>{6, 6, 5}));
  // Pulling again without a change computes nothing: the spring would move if it were stepped.
  EXPECT_EQ(Flatten(spring->GetOutput()), (std::vector<float>{6, 6, 5}));
  EXPECT_NEAR(Value(sum), 100 + std::sin(2.0f), 1e-5);
  // Two reads of the sum, but one computation.
  EXPECT_EQ(sum->computes, 1);
  // An input far upstream changes: only what lies downstream of it is computed again.
  blend->SetInputValue(3, V(0, 0, 0));
  // The blend feeds the spring but not the sum, so the sum's branch stays valid.
  EXPECT_TRUE(sum->GetOutputPort()->IsValid());
  EXPECT_FALSE(spring->GetOutputPort()->IsValid());
  // With the third blend input at zero the target is 0.5 * (2,2,0) = (1,1,0).
  EXPECT_EQ(Flatten(spring->GetOutput()), (std::vector<float>{1, 1, 0}));
  EXPECT_EQ(sum->computes, 1);
  manager.SetTime(4.0f);
  EXPECT_NEAR(Value(sum), 100 + std::sin(4.0f), 1e-5);
  // The sine is bound to the time, so SetTime invalidates the sum through it and the next read
  // computes once more.
  EXPECT_EQ(sum->computes, 2);
}

// The real check is the destruction of the fixture's manager after the body: it must release
// compounds, whose inner nodes are linked too, while links between nodes and a bound time input
// still exist.
TEST_F(TimeTest, ManagerTeardownWithCompoundsAndLinksIsClean) {
  CMNode* path = manager.CreateNode(typeid(CMMNodMotionPath), "path");
  // This kind keeps its own name, so the one given here has no effect.
  CMNode* sas = manager.CreateNode(typeid(CMMNodDefSAS), "ignored");
  CMNode* glob = manager.CreateNode(typeid(CMMNodGlobMat), "glob");
  manager.BindTime(path, 1);
  path->ConnectTo(sas, 1);
  glob->ConnectTo(manager.CreateNode(typeid(CMNodeMatMult), "m"), 1);
  manager.SetTime(1.0f);
  EXPECT_EQ(manager.GetNodeCount(), 4u);
}

}  // namespace

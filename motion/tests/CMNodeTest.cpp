// Pull evaluation of motion graphs: evaluation counts, invalidation, statuses, loops, rewiring,
// compound nodes and teardown without dangling ports.
#include "motion/CMNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "motion/CMNFloat.h"
#include "motion/CMNIPort.h"
#include "motion/CMNOPort.h"
#include "motion/CMNVect3.h"

namespace {

// Input port that counts how often it is marked out of date.
class CountingIPort : public CMNIPort {
 public:
  void Invalidate() override {
    // The count goes up before the base class is asked, so a call on a port that is already out of
    // date is counted too. That is what lets a test notice a needless second wave.
    ++invalidations;
    CMNIPort::Invalidate();
  }
  int invalidations = 0;
};

// out = in1 + in2 (floats, in2 optional), counting evaluations.
class SumNode : public CMNode {
 public:
  explicit SumNode(int inputs = 1, const char* name = "sum") : CMNode(name) {
    // The ports are handed over and not deleted here. They are numbered from 1 when read, so the
    // port made at i = 0 is input 1.
    for (int i = 0; i < inputs; ++i) AddInput(new CountingIPort());
    SetOutputValue(new CMNFloat());
  }
  int Compute() override {
    // Counted on entry, so an evaluation that fails while reading its inputs counts as well.
    ++computes;
    float sum = GetInputFloat(1).Get();
    // Input 1 is read unconditionally, so the node needs at least one input. With a single input
    // this loop does not run and the node just repeats its input.
    for (int i = 2; i <= GetInputCount(); ++i) sum += GetInputFloat(i).Get();
    GetOutputFloat().Set(sum);
    return 0;
  }
  // The cast is unchecked and holds because the constructor adds only CountingIPort objects; do
  // not give a SumNode inputs through NewInput.
  CountingIPort* In(int n) { return static_cast<CountingIPort*>(GetInput(n)); }
  int computes = 0;
};

// Reads an input number it may not have.
class AskNode : public CMNode {
 public:
  // Two inputs exist whatever number is asked for: 1 and 2 can be read, 3 is missing.
  explicit AskNode(int asked) : CMNode("ask"), m_asked(asked) {
    NewInput();
    NewInput();
    SetOutputValue(new CMNFloat());
  }
  int Compute() override {
    // Compute itself returns 0 even when this read fails; the statuses 1 and 2 that the tests see
    // come from the failed read, not from the return value.
    GetOutputFloat().Set(GetInputFloat(m_asked).Get());
    return 0;
  }

 private:
  int m_asked;
};

float Out(CMNode& node) {
  // Asking for the output is what starts an evaluation, so some tests call Out only to bring a
  // graph up to date. A missing or non-float output gives -999, which makes a comparison fail
  // instead of crashing the test.
  auto* v = dynamic_cast<CMNFloat*>(node.GetOutput());
  return v ? v->Get() : -999.0f;
}

// Nodes are reference counted; the fixtures keep one reference each, as the manager does.
template <class T>
T* Held(T* node) {
  node->AddRef();
  return node;
}

TEST(CMNodeTest, NameIsCopiedAndOptional) {
  char buffer[] = "first";
  CMNode named(buffer);
  buffer[0] = 'X';
  EXPECT_STREQ(named.GetName(), "first");
  CMNode unnamed(nullptr);
  EXPECT_EQ(unnamed.GetName(), nullptr);
  EXPECT_EQ(unnamed.GetOutputPort()->GetOwner(), &unnamed);
  // NewInput returns a position counted from 0, while GetInput counts from 1. After these two
  // calls the valid numbers are 1 and 2, so 0 and 3 below lie just outside either end.
  EXPECT_EQ(unnamed.NewInput(), 0);
  EXPECT_EQ(unnamed.NewInput(), 1);
  EXPECT_EQ(unnamed.GetInput(0), nullptr);
  EXPECT_EQ(unnamed.GetInput(3), nullptr);
  EXPECT_EQ(unnamed.GetInputValue(3), nullptr);
  EXPECT_EQ(unnamed.Evaluate(), 0);
}

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The chain is a to b to c, and only a has a value of its own, so the 2 must pass through all
    // three nodes to reach c.
    ASSERT_EQ(a->ConnectTo(b, 1), 0);
    ASSERT_EQ(b->ConnectTo(c, 1), 0);
    a->SetInputValue(1, new CMNFloat(2.0f));
  }
  void TearDown() override {
    c->Release();
    b->Release();
    a->Release();
  }
  // The test framework builds a new fixture object for each test, so the nodes start unconnected
  // and their counters start at 0.
  SumNode* a = Held(new SumNode());
  SumNode* b = Held(new SumNode());
  SumNode* c = Held(new SumNode());
};

TEST_F(ChainTest, PullingTwiceEvaluatesEachNodeOnce) {
  EXPECT_EQ(Out(*c), 2.0f);
  EXPECT_EQ(Out(*c), 2.0f);
  EXPECT_EQ(a->computes, 1);
  EXPECT_EQ(b->computes, 1);
  EXPECT_EQ(c->computes, 1);
}

TEST_F(ChainTest, SettingAnInputInvalidatesDownstreamOnce) {
  // Without this first pull the ports would never have been valid, and the checks below would
  // prove nothing.
  Out(*c);
  a->SetInputValue(1, new CMNFloat(5.0f));
  EXPECT_FALSE(b->In(1)->IsValid());
  EXPECT_FALSE(b->GetOutputPort()->IsValid());
  EXPECT_FALSE(c->In(1)->IsValid());
  EXPECT_FALSE(c->GetOutputPort()->IsValid());
  // Everything downstream is already out of date here, so the second change must stop early and
  // leave the sum of both counters as it is.
  const int before = b->In(1)->invalidations + c->In(1)->invalidations;
  a->SetInputValue(1, new CMNFloat(6.0f));
  EXPECT_EQ(b->In(1)->invalidations + c->In(1)->invalidations, before);
  EXPECT_EQ(Out(*c), 6.0f);
  // One evaluation for the 2 and one for the 6; the 5 was replaced before anyone pulled.
  EXPECT_EQ(c->computes, 2);
}

TEST_F(ChainTest, SettingAnInputNeverReadDoesNotInvalidate) {
  auto* lone = Held(new AskNode(1));  // input 2 is never read
  lone->SetInputValue(1, new CMNFloat(1.0f));
  EXPECT_EQ(Out(*lone), 1.0f);
  lone->SetInputValue(2, new CMNFloat(9.0f));
  EXPECT_TRUE(lone->GetOutputPort()->IsValid());
  lone->Release();
}

TEST_F(ChainTest, DeletingANodeLeavesItsReadersWithTheirLastValue) {
  EXPECT_EQ(Out(*c), 2.0f);
  CMNOPort* bOutput = b->GetOutputPort();
  bOutput->AddRef();  // kept by someone else, as a value source would
  b->Release();
  // TearDown releases b, so the pointer needs a live node again.
  b = Held(new SumNode());
  EXPECT_EQ(c->In(1)->GetSource(), nullptr);
  EXPECT_EQ(bOutput->GetOwner(), nullptr);
  EXPECT_EQ(a->GetOutputPort()->GetTargetCount(), 0u);
  // Marking c's output out of date by hand forces a new evaluation, which has only the value left
  // in c's input to work with.
  c->GetOutputPort()->Invalidate();
  EXPECT_EQ(Out(*c), 2.0f);
  bOutput->Release();
}

TEST_F(ChainTest, ReconnectingAnInputLeavesTheOldSource) {
  Out(*c);
  auto* other = Held(new SumNode());
  other->SetInputValue(1, new CMNFloat(40.0f));
  // Input 1 of c still reads b here. Connecting it again must drop that link first, since an input
  // has one source.
  ASSERT_EQ(other->ConnectTo(c, 1), 0);
  EXPECT_EQ(b->GetOutputPort()->GetTargetCount(), 0u);
  EXPECT_EQ(c->In(1)->GetSource(), other->GetOutputPort());
  EXPECT_EQ(Out(*c), 40.0f);
  // The old source's teardown must not touch the input's new link.
  b->DisconnectOutput();
  EXPECT_EQ(c->In(1)->GetSource(), other->GetOutputPort());
  other->Release();
  EXPECT_EQ(c->In(1)->GetSource(), nullptr);
}

TEST(CMNodeStatusTest, ConnectToAMissingEndGivesFour) {
  SumNode a, b;
  // b has input 1 only, so 0 and 2 miss it on either side.
  EXPECT_EQ(a.ConnectTo(&b, 0), CMNode::kConnectMissingEnd);
  EXPECT_EQ(a.ConnectTo(&b, 2), CMNode::kConnectMissingEnd);
  EXPECT_EQ(a.ConnectTo(nullptr, 1), CMNode::kConnectMissingEnd);
  EXPECT_EQ(a.GetOutputPort()->GetTargetCount(), 0u);
}

TEST(CMNodeStatusTest, MissingInputNumberGivesStatusOne) {
  AskNode node(3);
  EXPECT_EQ(node.Evaluate(), 1);
  EXPECT_EQ(node.GetOutput(), nullptr);
  EXPECT_EQ(node.GetLastStatus(), 1);
}

TEST(CMNodeStatusTest, MistypedValueGivesStatusTwoAndNoStaleValue) {
  AskNode node(2);
  node.SetInputValue(2, new CMNFloat(4.0f));
  EXPECT_EQ(Out(node), 4.0f);
  // The node has just produced 4 from a float. A vector in the same input cannot be read as a
  // float, and the earlier 4 must not be handed out in its place.
  node.SetInputValue(2, new CMNVect3(1, 2, 3));
  EXPECT_EQ(node.Evaluate(), 2);
  EXPECT_EQ(node.GetOutput(), nullptr);
  // The failure is not forgotten on the next pull: no stale value is passed off as good.
  EXPECT_EQ(node.GetOutput(), nullptr);
  node.SetInputValue(2, new CMNFloat(5.0f));
  EXPECT_EQ(Out(node), 5.0f);
}

TEST(CMNodeStatusTest, NullValueGivesStatusTwoAndFailurePropagates) {
  // Input 2 of first exists but never gets a value. The failed read there has to reach second,
  // whose only input is fed by first.
  auto* first = Held(new AskNode(2));
  auto* second = Held(new SumNode());
  first->ConnectTo(second, 1);
  EXPECT_EQ(second->GetOutput(), nullptr);
  EXPECT_EQ(first->GetLastStatus(), 2);
  EXPECT_EQ(second->GetLastStatus(), 2);
  first->SetInputValue(2, new CMNFloat(3.0f));
  EXPECT_EQ(Out(*second), 3.0f);
  second->Release();
  first->Release();
}

TEST(CMNodeStatusTest, LoopsGiveStatusTwoInsteadOfRecursingForever) {
  // a adds a constant 1 to what b gives, and b repeats a, so neither can be finished without the
  // other.
  auto* a = Held(new SumNode(2));
  auto* b = Held(new SumNode(1));
  a->SetInputValue(1, new CMNFloat(1.0f));
  a->ConnectTo(b, 1);
  b->ConnectTo(a, 2);
  EXPECT_EQ(b->GetOutput(), nullptr);
  EXPECT_EQ(a->GetLastStatus(), 2);
  EXPECT_EQ(b->GetLastStatus(), 2);
  // Breaking the loop brings the values back.
  a->DisconnectInput(2);
  a->SetInputValue(2, new CMNFloat(10.0f));
  // a now gives 1 + 10 = 11, and b passes it on.
  EXPECT_EQ(Out(*b), 11.0f);
  b->Release();
  a->Release();

  auto* self = Held(new SumNode(1));
  // A node reading itself is the shortest loop possible.
  self->ConnectTo(self, 1);
  EXPECT_EQ(self->GetOutput(), nullptr);
  EXPECT_EQ(self->GetLastStatus(), 2);
  self->Release();
}

// out = in1 + in2 through an inner sum: outer inputs forwarded, outer output mirrored.
class CompoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outer->NewInput();
    outer->NewInput();
    ASSERT_EQ(outer->ForwardInput(1, inner, 1), 0);
    ASSERT_EQ(outer->ForwardInput(2, inner, 2), 0);
    ASSERT_EQ(outer->MirrorOutput(inner), 0);
    outer->ConnectTo(reader, 1);
    outer->SetInputValue(1, new CMNFloat(1.0f));
    outer->SetInputValue(2, new CMNFloat(2.0f));
  }
  // This fixture has no TearDown: every test releases the three nodes itself, because the order of
  // release is part of what the teardown tests check. A new test must do the same.
  CMNode* outer = Held(new CMNode("outer"));
  SumNode* inner = Held(new SumNode(2, "inner"));
  SumNode* reader = Held(new SumNode(1, "reader"));
};

TEST_F(CompoundTest, ValuesFlowThroughForwardsAndMirrorAndInvalidationComesBack) {
  EXPECT_EQ(Out(*reader), 3.0f);
  EXPECT_EQ(outer->GetOutputValue(), inner->GetOutputValue());
  outer->SetInputValue(2, new CMNFloat(5.0f));
  EXPECT_FALSE(inner->GetOutputPort()->IsValid());
  EXPECT_FALSE(outer->GetOutputPort()->IsValid());
  EXPECT_FALSE(reader->GetOutputPort()->IsValid());
  EXPECT_EQ(Out(*reader), 6.0f);
  // The two values set in SetUp come before the first pull, so they cost one evaluation together;
  // changing input 2 costs the second.
  EXPECT_EQ(inner->computes, 2);
  reader->Release();
  inner->Release();
  outer->Release();
}

TEST_F(CompoundTest, RefusesLinksThatWouldLoopOrDoubleUp) {
  CMNode other("other");
  other.NewInput();
  EXPECT_EQ(other.ForwardInput(1, inner, 1), CMNode::kConnectMissingEnd);   // already forwarded
  EXPECT_EQ(inner->ForwardInput(1, outer, 1), CMNode::kConnectMissingEnd);  // would loop
  EXPECT_EQ(outer->ForwardInput(3, inner, 1), CMNode::kConnectMissingEnd);
  EXPECT_EQ(other.MirrorOutput(inner), CMNode::kConnectMissingEnd);  // inner already mirrored
  EXPECT_EQ(other.MirrorOutput(&other), CMNode::kConnectMissingEnd);
  reader->Release();
  inner->Release();
  outer->Release();
}

TEST(CMNodeMirrorTest, MirrorsThatWouldLoopAreRefusedAndChangeNothing) {
  // Node i repeats node i + 1 along a chain; the last one repeating the first would close a loop.
  for (int length : {2, 3, 5}) {
    SCOPED_TRACE(length);
    std::vector<std::unique_ptr<CMNode>> nodes;
    for (int i = 0; i < length; ++i) nodes.push_back(std::make_unique<CMNode>("n"));
    // The last node is left without a source. For length 3 the links are 0 to 1 and 1 to 2, and
    // the link from 2 back to 0 is the one refused below.
    for (int i = 0; i + 1 < length; ++i) ASSERT_EQ(nodes[i]->MirrorOutput(nodes[i + 1].get()), 0);
    EXPECT_EQ(nodes.back()->MirrorOutput(nodes.front().get()), CMNode::kConnectMissingEnd);
    // Both ends are checked, since a refusal must not leave half a link behind.
    EXPECT_EQ(nodes.back()->GetOutputPort()->GetMirroredSource(), nullptr);
    EXPECT_EQ(nodes.front()->GetOutputPort()->GetMirror(), nullptr);
    // A node outside the chain may still repeat its first node.
    CMNode outside("outside");
    EXPECT_EQ(outside.MirrorOutput(nodes.front().get()), 0);
  }
}

TEST_F(CompoundTest, TeardownInnerFirst) {
  Out(*reader);
  inner->Release();
  EXPECT_EQ(outer->GetOutputPort()->GetMirroredSource(), nullptr);
  EXPECT_EQ(outer->GetInput(1)->GetForwardCount(), 0u);
  // The forward target is gone, so this value must stay in outer without reaching for inner's old
  // ports.
  outer->SetInputValue(1, new CMNFloat(7.0f));
  outer->Release();
  EXPECT_EQ(reader->GetInput(1)->GetSource(), nullptr);
  reader->Release();
}

TEST_F(CompoundTest, TeardownOuterFirst) {
  Out(*reader);
  outer->Release();
  EXPECT_EQ(inner->GetOutputPort()->GetMirror(), nullptr);
  EXPECT_EQ(inner->In(1)->GetForwardedFrom(), nullptr);
  EXPECT_EQ(Out(*reader), 3.0f);  // last value read
  inner->SetInputValue(1, new CMNFloat(4.0f));
  // 4 + 2: input 2 of inner still holds the 2 forwarded to it before outer went.
  EXPECT_EQ(Out(*inner), 6.0f);
  inner->Release();
  reader->Release();
}

TEST(CMNodeDisconnectTest, DisconnectInputsAndOutputDropEveryLink) {
  auto* a = Held(new SumNode());
  auto* b = Held(new SumNode(2));
  a->ConnectTo(b, 1);
  a->ConnectTo(b, 2);
  // Targets are counted per input, so one reader using the output twice counts as two.
  EXPECT_EQ(a->GetOutputPort()->GetTargetCount(), 2u);
  b->DisconnectInputs();
  EXPECT_EQ(a->GetOutputPort()->GetTargetCount(), 0u);
  // A count of 1 shows that the link left no reference to the port behind.
  EXPECT_EQ(b->GetInput(1)->GetRefCount(), 1);
  a->ConnectTo(b, 1);
  a->DisconnectOutput();
  EXPECT_EQ(b->In(1)->GetSource(), nullptr);
  EXPECT_EQ(a->GetOutputPort()->GetRefCount(), 1);
  b->Release();
  a->Release();
}

}  // namespace

// Value sources: writing into node inputs, reading a node's output, callbacks, teardown.
#include "motion/CMADataNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "motion/CMNFloat.h"
#include "motion/CMNIPort.h"
#include "motion/CMNKeyList.h"
#include "motion/CMNOPort.h"
#include "motion/nodes/CMNodeKFFLoat.h"

namespace {

// Checks that a value source passes what is written to it on to node inputs, and that a source
// bound to a node's output pulls from it. Most cases use a small key-frame node whose output is
// ten times its time input, so expected numbers can be read off directly. The callback class logs
// its calls and counts its live instances, which shows both call order and destruction. Nodes
// start with one reference held by the test, and releasing it early is how the teardown cases
// remove a node under a living source.
class RecordingCallBack : public CCallBack {
 public:
  RecordingCallBack(std::vector<int>& log, int id, int& alive) : m_log(log), m_id(id), m_alive(alive) { ++m_alive; }
  ~RecordingCallBack() override { --m_alive; }
  void Call(int32_t argument) override { m_log.push_back(m_id * 10 + argument); }

 private:
  std::vector<int>& m_log;
  int m_id;
  int& m_alive;
};

// Keys (0, 0) and (10, 100) make the output 10 x time, so time 2 gives 20. Input 2 is left without
// a value, and the caller must release the one reference taken here.
CMNodeKFFLoat* Ramp() {
  auto* node = new CMNodeKFFLoat();
  node->AddRef();
  auto* list = new CMNKeyList();
  list->AddKey(new CMNKey(0, new CMNFloat(0)));
  list->AddKey(new CMNKey(10, new CMNFloat(100)));
  node->SetInputValue(1, list);
  return node;
}

// Asking for the output brings it up to date first, so a read after a write also makes the output
// port valid again.
float Read(CMNode& node) { return static_cast<CMNFloat*>(node.GetOutput())->Get(); }

TEST(CMADataNodeTest, WithoutTargetsItHoldsTheValue) {
  CMADataNode source;
  EXPECT_FALSE(source.HasTargets());
  auto* v = new CMNFloat(2);
  EXPECT_EQ(source.SetValue(v), 0);
  EXPECT_EQ(source.GetValue(), v);
  // The only reference is the source's own, so the value goes with the source.
  EXPECT_EQ(v->GetRefCount(), 1);
  EXPECT_EQ(source.GetTarget(0), nullptr);
  EXPECT_EQ(source.GetTarget(1), nullptr);
}

TEST(CMADataNodeTest, WriterFeedsEveryTargetAndInvalidatesThem) {
  CMNodeKFFLoat* first = Ramp();
  CMNodeKFFLoat* second = Ramp();
  CMADataNode source;
  source.AddTargetInput(first, 2);
  source.AddTargetInput(second, 2);
  source.AddTargetInput(second, 9);  // no such input: ignored
  EXPECT_EQ(source.GetTargetCount(), 2u);
  // Targets are numbered from 1, and the refused input 9 took no number, so 3 is already past the
  // end.
  EXPECT_EQ(source.GetTarget(2), second->GetInput(2));
  EXPECT_EQ(source.GetTarget(3), nullptr);

  auto* time = new CMNFloat(1.0f);
  source.SetValue(time);
  EXPECT_EQ(first->GetInput(2)->GetHeldValue(), time);
  EXPECT_EQ(second->GetInput(2)->GetHeldValue(), time);
  EXPECT_EQ(Read(*first), 10.0f);
  EXPECT_EQ(Read(*second), 10.0f);
  // The object is changed in place and written again: the outputs must turn invalid although the
  // pointer is the same as before.
  time->Set(5.0f);
  source.SetValue(time);
  EXPECT_FALSE(first->GetOutputPort()->IsValid());
  EXPECT_FALSE(second->GetOutputPort()->IsValid());
  EXPECT_EQ(source.GetValue(), time);  // target 1's value
  EXPECT_EQ(Read(*second), 50.0f);
  second->Release();
  first->Release();
}

TEST(CMADataNodeTest, ReaderPullsTheBoundOutput) {
  CMNodeKFFLoat* node = Ramp();
  node->SetInputValue(2, new CMNFloat(2.0f));
  CMADataNode reader;
  reader.BindToNodeOutput(node);
  EXPECT_TRUE(reader.HasTargets());
  CMNData* first = reader.GetValue();
  EXPECT_EQ(static_cast<CMNFloat*>(first)->Get(), 20.0f);
  EXPECT_EQ(reader.GetValue(), first);  // the same object on every read
  // A bound reader without targets ignores writes.
  auto* ignored = new CMNFloat(99);
  // This extra reference keeps the object alive whether or not the source takes it; the later
  // Release returning 0 proves that no other reference was left.
  ignored->AddRef();
  reader.SetValue(ignored);
  EXPECT_EQ(reader.GetStoredValue(), nullptr);
  EXPECT_EQ(ignored->Release(), 0);
  // The node goes first: the reader keeps the last value and pulls nothing.
  node->Release();
  EXPECT_EQ(reader.GetBoundOutput()->GetOwner(), nullptr);
  EXPECT_EQ(static_cast<CMNFloat*>(reader.GetValue())->Get(), 20.0f);
}

TEST(CMADataNodeTest, TargetsOutliveTheirNodeSafely) {
  CMNodeKFFLoat* node = Ramp();
  CMADataNode source;
  source.AddTargetInput(node, 2);
  source.SetValue(new CMNFloat(1.0f));
  Read(*node);
  node->Release();
  // The source still holds the input port after the node is gone; the port merely has no owner,
  // and it goes on storing values.
  EXPECT_EQ(source.GetTarget(1)->GetOwner(), nullptr);
  source.SetValue(new CMNFloat(2.0f));  // no node left to invalidate
  EXPECT_EQ(static_cast<CMNFloat*>(source.GetValue())->Get(), 2.0f);
}

TEST(CMADataNodeTest, CallbacksRunLastFirstAfterEveryWriteAndDieWithTheSource) {
  std::vector<int> log;
  int alive = 0;
  {
    CMADataNode source;
    source.AddCallBack(new RecordingCallBack(log, 1, alive));
    source.AddCallBack(new RecordingCallBack(log, 2, alive));
    source.SetValue(new CMNFloat());
    // Each entry is id x 10 + argument, so 20 before 10 means that callback 2 ran first, both with
    // argument 0.
    EXPECT_EQ(log, (std::vector<int>{20, 10}));
  }
  // Looked at only after the inner scope has destroyed the source, which owns its callbacks.
  EXPECT_EQ(alive, 0);
}

TEST(CMADataNodeTest, RelatedTableOfTheBase) {
  CMADataNode a, b;
  EXPECT_FALSE(a.Check());
  EXPECT_TRUE(a.Append(&b));  // not owned: b outlives nothing here
}

TEST(CMADataNodeTest, DiffersComparesValuesAndBoundOutputs) {
  CMADataNode a, b;
  EXPECT_FALSE(a.Differs(&b));  // no values
  a.SetValue(new CMNFloat(1));
  b.SetValue(new CMNFloat(2));
  // The values 1 and 2 differ, yet the answer is false: for two sources without a bound output the
  // values do not count.
  EXPECT_FALSE(a.Differs(&b));  // different values, but both bound to no output
  CMNodeKFFLoat* node = Ramp();
  a.BindToNodeOutput(node);
  EXPECT_TRUE(a.Differs(&b));
  b.BindToNodeOutput(node);
  EXPECT_FALSE(a.Differs(&b));  // same output
  // Both sources let go of the output port before the node is released.
  a.BindOutputPort(nullptr);
  b.BindOutputPort(nullptr);
  node->Release();
}

}  // namespace

// Tests of the processor base, the chain's passes, the reversing processor and the factory.
#include "sound/CProcChain.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "sound/CProcDSound.h"
#include "sound/CProcDSound3D.h"
#include "sound/CProcLips.h"
#include "sound/CProcPlayer.h"
#include "sound/CProcReverse.h"
#include "sound/CProcessorAsynch.h"
#include "sound/CSampleBuffer16.h"
#include "sound/CSampleBuffer8.h"
#include "sound/ProcessorFactory.h"
#include "sound/SoundLibrary.h"

namespace {

// Test doubles: a source that makes one 8-bit block per pass with a format of its own, a sink
// that keeps what it receives, one that refuses configuration, and an asynchronous stage.
class Source : public CProcessor {
 public:
  Source() { m_flags = kProducesOutput; }
  // Ignores its arguments and publishes fixed values, so whatever a later member receives can be
  // traced back to this output side.
  int SetFormats(const CWaveFormat*, int, int, int) override {
    // One channel of 8 bits makes a 1-byte frame, so 11025 frames per second are also 11025 bytes
    // per second.
    m_outFormat.SetFields({1, 1, 11025, 11025, 1, 8, 0});
    m_outParam = 1234;
    return 1;
  }
  int Process() override {
    auto* block = new CSampleBuffer8();
    block->Allocate(3);
    m_outputQueue.AddTail(block);
    return 1;
  }
};

class Sink : public CProcessor {
 public:
  Sink() { m_flags = kAcceptsInput; }
  // Records what arrived, then lets the base configure the processor as usual. The format is
  // dereferenced, so a sink needs a member before it that supplies one.
  int SetFormats(const CWaveFormat* format, int a, int param, int c) override {
    receivedParam = param;
    receivedRate = format->Fields().samplesPerSec;
    return CProcessor::SetFormats(format, a, param, c);
  }
  // Leaves the block in the input queue, so that InputCount shows afterwards what the pass
  // delivered.
  int Process() override {
    ++passes;
    // The probe needs a thread of its own: the mutex is recursive, so try_lock on the thread
    // already holding it would succeed. Waiting in get() keeps the probe inside this Process call.
    lockFreeElsewhere = std::async(std::launch::async, [] {
                          const bool got = sound::LibraryLock().try_lock();
                          if (got) sound::LibraryLock().unlock();
                          return got;
                        }).get();
    return 1;
  }
  int InputCount() const { return m_inputQueue.GetCount(); }
  CNod* InputHeadNode() const { return m_inputQueue.GetHead(); }
  int passes = 0;
  // Stays -1 until SetFormats is called, which lets a test tell "not configured" from a size of 0.
  int receivedParam = -1;
  uint32_t receivedRate = 0;
  // Starts true, so a false value can only come from a probe that found the lock taken.
  bool lockFreeElsewhere = true;
};

class Refuser : public CProcessor {
 public:
  int SetFormats(const CWaveFormat*, int, int, int) override { return 0; }
};

class Relay : public CProcessorAsynch {
 public:
  Relay() { m_flags = kAcceptsInput | kProducesOutput; }
};

// Holds the chain with a reference, as a sound object's chain is held by its owner.
struct ChainOf {
  // The order of the vector is the order of the chain. Members are made with new and no reference
  // of their own; the chain takes it.
  explicit ChainOf(std::vector<CProcessor*> members) {
    for (CProcessor* p : members) chain.AddProcessor(p);
  }
  CProcChain chain;
};

TEST(CProcChainTest, ConfigurationPassCarriesFormatAndSizeDownTheChain) {
  auto* source = new Source();
  auto* sink = new Sink();
  ChainOf c({source, sink});
  // The null format is fine here because the source at the head never reads it.
  ASSERT_EQ(c.chain.SetFormats(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(sink->receivedParam, 1234);
  EXPECT_EQ(sink->receivedRate, 11025u);
  EXPECT_EQ(c.chain.GetInParam(), source->GetInParam());
  EXPECT_EQ(c.chain.GetOutParam(), 1234);
  EXPECT_EQ(c.chain.GetOutFormat()->Fields().samplesPerSec, 11025u);
}

TEST(CProcChainTest, FirstMemberRefusingLeavesTheRestUnconfigured) {
  auto* sink = new Sink();
  ChainOf c({new Refuser(), sink});
  EXPECT_EQ(c.chain.SetFormats(nullptr, 0, 0, 0), 0);
  // Still the initial value, so the pass stopped before it reached the sink.
  EXPECT_EQ(sink->receivedParam, -1);
}

TEST(CProcChainTest, ProcessingPassMovesTheBlockToTheNextMember) {
  auto* source = new Source();
  auto* sink = new Sink();
  ChainOf c({source, sink});
  ASSERT_EQ(c.chain.Process(), 1);
  // The block has left the source's queue, so it was moved and not shared between the two.
  EXPECT_EQ(source->PeekOutput(), nullptr);
  ASSERT_EQ(sink->InputCount(), 1);
  EXPECT_EQ(sink->InputHeadNode()->GetRefCount(), 1);  // held by the sink's queue alone
  EXPECT_EQ(sink->passes, 1);
}

TEST(CProcChainTest, AsynchronousMemberEndsThePassAndContinuesItLater) {
  auto* source = new Source();
  auto* relay = new Relay();
  auto* sink = new Sink();
  ChainOf c({source, relay, sink});
  ASSERT_EQ(c.chain.SetFormats(nullptr, 0, 0, 0), 1);
  EXPECT_EQ(relay->GetOwnerChain(), &c.chain);
  ASSERT_EQ(c.chain.Process(), 1);
  // The pass reports success although it ended at the relay, before the sink.
  EXPECT_EQ(sink->passes, 0);
  // Calls the continuation directly, standing in for the moment when the asynchronous stage has
  // finished its work.
  ASSERT_EQ(c.chain.ContinueFrom(relay), 1);
  EXPECT_EQ(sink->passes, 1);
  EXPECT_EQ(sink->InputCount(), 0);       // the continued pass carries nothing in
  EXPECT_FALSE(sink->lockFreeElsewhere);  // its Process ran under the library lock
  // The counter-check: called outside the chain, the same probe must find the lock free. This also
  // shows that the continued pass released it.
  sink->Process();
  EXPECT_TRUE(sink->lockFreeElsewhere);
}

// The sink stands first and the source last, so input can only be taken at the front and output
// only be made at the back.
TEST(CProcChainTest, ForwardingGoesToFirstAndLastMembers) {
  auto* first = new Sink();
  auto* last = new Source();
  ChainOf c({first, last});
  auto* block = new CSampleBuffer8();
  EXPECT_EQ(c.chain.PushInput(block), 1);
  EXPECT_EQ(first->InputCount(), 1);
  c.chain.SetOutParam(77);
  EXPECT_EQ(last->GetOutParam(), 77);
  // Runs the last member alone, giving it an output block without a pass through the chain.
  last->Process();
  EXPECT_EQ(c.chain.PeekOutput(), last->PeekOutput());
  c.chain.DropOutput();
  EXPECT_EQ(last->PeekOutput(), nullptr);
  EXPECT_EQ(c.chain.IsPlaying(), 0);
  CProcChain empty;
  EXPECT_EQ(empty.AddProcessor(nullptr), 0);
  // The block is still held by the first member's queue; an empty chain has no member to take it
  // and must refuse.
  EXPECT_EQ(empty.PushInput(block), 0);
}

TEST(CProcessorTest, QueuesFollowTheFlags) {
  Source producesOnly;
  auto* block = new CSampleBuffer8();
  EXPECT_EQ(producesOnly.PushInput(block), 0);
  // A refused push must not take a reference, which is why the test can delete the block itself.
  EXPECT_EQ(block->GetRefCount(), 0);
  delete block;
  Sink acceptsOnly;
  EXPECT_EQ(acceptsOnly.PushInput(nullptr), 0);
  EXPECT_EQ(acceptsOnly.PeekOutput(), nullptr);
  CProcessor base;
  EXPECT_EQ(base.GetFlags(), 0);
  EXPECT_EQ(base.GetClassId(), 0xd0001u);
  EXPECT_EQ(base.Start(), 1);
  EXPECT_EQ(base.IsPlaying(), 0);
}

// Runs one block through a reversing processor and returns its samples as read back. The samples
// are copied out while the processor, whose queue holds the block, is still alive.
std::vector<int32_t> Reversed(CSampleBuffer* block, const std::vector<int32_t>& samples) {
  block->Allocate(static_cast<int>(samples.size()));
  for (size_t i = 0; i < samples.size(); ++i) block->SetAt(samples[i], static_cast<int>(i));
  CProcReverse reverse;
  EXPECT_EQ(reverse.PushInput(block), 1);
  EXPECT_EQ(reverse.Process(), 1);
  // The same pointer comes out, so the samples were reversed in place and not in a new block.
  EXPECT_EQ(reverse.PeekOutput(), block);
  std::vector<int32_t> out(samples.size());
  for (size_t i = 0; i < out.size(); ++i) block->GetAt(&out[i], static_cast<int>(i));
  return out;
}

TEST(CProcReverseTest, SamplesComeOutBackwards) {
  // An odd count, where the middle sample 'c' must keep its place.
  EXPECT_EQ(Reversed(new CSampleBuffer8(), {'a', 'b', 'c', 'd', 'e'}), (std::vector<int32_t>{'e', 'd', 'c', 'b', 'a'}));
  EXPECT_EQ(Reversed(new CSampleBuffer8(), {42}), (std::vector<int32_t>{42}));
  // An even count with negative values and the 16-bit minimum, which must survive the round trip
  // through 32-bit values with their signs.
  EXPECT_EQ(Reversed(new CSampleBuffer16(), {-1, 300, -32768, 7}), (std::vector<int32_t>{7, -32768, 300, -1}));
  CProcReverse idle;
  // With nothing queued, Process still reports success and makes no output.
  EXPECT_EQ(idle.Process(), 1);
  EXPECT_EQ(idle.PeekOutput(), nullptr);
}

TEST(ProcessorFactoryTest, KindsOneTwoAndFiveOnly) {
  // Covers both ends of the 16-bit range and the gap between the known kinds; the streamed kind
  // names the failing value.
  for (const uint16_t kind : {0, 3, 4, 6, 0xffff}) EXPECT_EQ(sound::CreateOutputProcessor(kind), nullptr) << kind;
  CProcessor* plain = sound::CreateOutputProcessor(1);
  CProcessor* placed = sound::CreateOutputProcessor(2);
  CProcessor* player = sound::CreateOutputProcessor(5);
  // The type is checked by cast because the class id cannot tell: the plain output reports
  // 0xd0001, the same as the base processor.
  EXPECT_NE(dynamic_cast<CProcDSound*>(plain), nullptr);
  EXPECT_NE(dynamic_cast<CProcDSound3D*>(placed), nullptr);
  // Asserts rather than expects, as the next lines dereference the pointer.
  ASSERT_NE(dynamic_cast<CProcPlayer*>(player), nullptr);
  EXPECT_EQ(player->GetName(), "PLAYER");
  EXPECT_EQ(player->GetClassId(), 0xd0003u);
  EXPECT_EQ(plain->GetClassId(), 0xd0001u);
  // No reference has been taken yet, so the test still owns the processors and deletes them
  // directly.
  EXPECT_EQ(plain->GetRefCount(), 0);
  delete plain;
  delete placed;
  delete player;
  CProcLips lips;
  EXPECT_EQ(lips.GetClassId(), 0xd0015u);
  EXPECT_EQ(lips.IsKindOf(0xd0001), 1);
}

}  // namespace

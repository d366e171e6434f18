// The message-sending behaviour (sending once or every run, explicit receivers and category
// filters, receivers that go away, its chunks and their older forms) and named collections.
#include "framework/objects/CBhvSenderMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CCollection.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"

namespace {

using namespace behaviour_test;
using framework::kErrChunkRead;

constexpr std::uint32_t kMessage = EMSG_SOUND_EVENT;

// A game object that counts the messages it receives, in a category of the test's choosing.
class MessageReceiver : public CObjQRN {
 public:
  explicit MessageReceiver(int category = 0) : m_category(category) { Subscribe(kMessage); }
  int GetCategory() const override { return m_category; }
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    // Only kMessage is counted. Other ids, such as the EMSG_ATTACH the filter test sends, just
    // pass on to CObjQRN, which also gets kMessage after it was counted.
    if (id == kMessage) {
      ++received;
      lastHost = a1;
      lastSender = a2;
    }
    return CObjQRN::HandleMessage(id, a1, a2);
  }

  int received = 0;
  std::intptr_t lastHost = 0;
  std::intptr_t lastSender = 0;

 private:
  int m_category;
};

class CBhvSenderMsgTest : public BehaviourFixture {
 protected:
  void TearDown() override {
    // The registry is static, so objects left in it would carry over into the next test. The
    // receivers and host are still alive here, because the test framework destroys the fixture's
    // members only after TearDown.
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  // A sender attached to the host, sending kMessage.
  CBhvSenderMsg* Sender(bool onceOnly) {
    auto* sender = MadeWithReference<CBhvSenderMsg>();
    sender->SetMessageId(kMessage);
    sender->SetOnceOnly(onceOnly);
    EXPECT_TRUE(host.AddBehaviour(sender));
    return sender;
  }

  // Makes three receivers and adds them to the sender.
  void AddReceivers(CBhvSenderMsg* sender) {
    for (int i = 0; i < 3; ++i) {
      receivers.push_back(std::make_unique<MessageReceiver>());
      // AddReceiver returns the new number of receivers, so the three calls give 1, 2 and 3. The
      // sender gets a plain pointer; the fixture's vector keeps ownership.
      EXPECT_EQ(sender->AddReceiver(receivers.back().get()), i + 1);
    }
  }

  std::vector<int> Counts() const {
    std::vector<int> counts;
    // A receiver the test has destroyed shows as -1, which keeps the other counts at their own
    // positions.
    for (const auto& r : receivers) counts.push_back(r ? r->received : -1);
    return counts;
  }

  std::vector<std::unique_ptr<MessageReceiver>> receivers;
  CObjBhv host;
};

TEST_F(CBhvSenderMsgTest, AOnceOnlySenderSendsEachMessageOncePerStart) {
  CBhvSenderMsg* sender = Sender(true);
  AddReceivers(sender);
  EXPECT_EQ(sender->GetName(), "BhvSenderMsg");
  host.ActivateBehaviour(sender);
  // The first run uses up the single send, so the two runs after it add nothing and each count
  // stays at 1.
  for (int frame = 0; frame < 3; ++frame) host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(receivers[0]->lastHost, reinterpret_cast<std::intptr_t>(&host));
  EXPECT_EQ(receivers[0]->lastSender, reinterpret_cast<std::intptr_t>(sender));

  // A new start, a reset, or an activation message while inactive re-arms it.
  sender->Start();
  // Counts go from 1 to 2 with this run after Start, then to 3 with the first run after Reset. The
  // second run after Reset sends nothing, which shows that Reset re-arms for one send only.
  host.ProcessBehaviours();
  sender->Reset();
  host.ProcessBehaviours();
  host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{3, 3, 3}));
  host.DeactivateBehaviour(sender);
  SendMsg(sender, EMSG_BHV_ACTIVATE, 0, 0);
  EXPECT_TRUE(sender->IsActive());
  host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{4, 4, 4}));
}

TEST_F(CBhvSenderMsgTest, ARepeatingSenderSendsEveryRunAndNoneSendsNothing) {
  CBhvSenderMsg* sender = Sender(false);
  AddReceivers(sender);
  host.ActivateBehaviour(sender);
  host.ProcessBehaviours();
  host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 2}));
  // The id is changed while the behaviour is active and after it has sent twice, so counts that
  // stay at 2 show that EMSG_NONE suppresses the send itself.
  sender->SetMessageId(EMSG_NONE);
  host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 2}));
}

TEST_F(CBhvSenderMsgTest, AReceiverThatWentAwayIsNotCalled) {
  CBhvSenderMsg* sender = Sender(false);
  AddReceivers(sender);
  host.ActivateBehaviour(sender);
  receivers[1].reset();  // destroyed without leaving any group
  host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{1, -1, 1}));

  // One that leaves the scene is dropped from the list.
  SendMsg(sender, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(receivers[2].get())), 0);
  // Of the three receivers added, only the one that left is taken off. The destroyed one keeps its
  // place and its id in the list and is merely passed over when sending, hence 2 and not 1.
  EXPECT_EQ(sender->GetReceiverCount(), 2);
  EXPECT_EQ(sender->GetReceiverIds().size(), 2u);
  host.ProcessBehaviours();
  EXPECT_EQ(Counts(), (std::vector<int>{2, -1, 1}));
}

TEST_F(CBhvSenderMsgTest, AFilterCollectsTheGameObjectsOfItsCategoryAtStart) {
  MessageReceiver seven(7);
  MessageReceiver other(3);
  MessageReceiver alsoSeven(7);
  // EMSG_ATTACH registers each object, and the filter can find only registered objects. The
  // receivers are never added to the sender by hand.
  for (MessageReceiver* r : {&seven, &other, &alsoSeven}) SendMsg(r, EMSG_ATTACH, 0, 0);
  CBhvSenderMsg* sender = Sender(false);
  sender->SetReceiverFilter(7);
  // Activation collects the matching objects once. The object named late has the right category
  // but is registered after this point, so it must stay out until another start.
  host.ActivateBehaviour(sender);
  MessageReceiver late(7);
  SendMsg(&late, EMSG_ATTACH, 0, 0);
  host.ProcessBehaviours();
  EXPECT_EQ(seven.received, 1);
  EXPECT_EQ(alsoSeven.received, 1);
  EXPECT_EQ(other.received, 0);
  EXPECT_EQ(late.received, 0) << "objects registered after the start are not added";
  EXPECT_EQ(sender->GetReceiverCount(), 2);
}

TEST_F(CBhvSenderMsgTest, ReceiverIdsAreStoredLastFirstAndReadBackInOrder) {
  CBhvSenderMsg* sender = Sender(true);
  AddReceivers(sender);
  // Starting from 1 makes the check below meaningful, since a result that was never written could
  // not pass as success.
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*sender, &result);
  ASSERT_EQ(result, 0u);
  const long sbre = FindTag(bytes, "SBRE");
  ASSERT_GT(sbre, FindTag(bytes, "SBSD"));
  EXPECT_GT(FindTag(bytes, "SBHS"), FindTag(bytes, "SBSM"));
  // Offsets count from the tag: 4 bytes of tag and 4 of size, the version at 8, the first block
  // kind at 10, the id count at 12, three 32-bit ids at 14, 18 and 22, the second block kind at 26
  // and its filter at 28.
  EXPECT_EQ(U16At(bytes, sbre + 8), 3) << "version";
  EXPECT_EQ(U16At(bytes, sbre + 10), 0) << "block kind: ids";
  EXPECT_EQ(U16At(bytes, sbre + 12), 3);
  const std::vector<std::int32_t>& ids = sender->GetReceiverIds();
  EXPECT_EQ(U32At(bytes, sbre + 14), static_cast<std::uint32_t>(ids[2]));
  EXPECT_EQ(U32At(bytes, sbre + 18), static_cast<std::uint32_t>(ids[1]));
  EXPECT_EQ(U32At(bytes, sbre + 22), static_cast<std::uint32_t>(ids[0]));
  EXPECT_EQ(U16At(bytes, sbre + 26), 1) << "block kind: filter";
  // All bits set is -1 as a signed value, which means no filter; the reader gives the same -1 back
  // below.
  EXPECT_EQ(U32At(bytes, sbre + 28), 0xFFFFFFFFu);

  CBhvSenderMsg read;
  ASSERT_EQ(ReadChunksInto(read, bytes), 0u);
  EXPECT_EQ(read.GetReceiverIds(), ids);
  EXPECT_EQ(read.GetReceiverFilter(), -1);
  EXPECT_TRUE(read.IsOnceOnly());
  EXPECT_EQ(read.GetMessageId(), kMessage);
  EXPECT_EQ(read.GetReceiverCount(), 0) << "only ids until the start";
  EXPECT_TRUE(read.Start());
  EXPECT_EQ(read.GetReceiverCount(), 3);
  // The sender that was written never ran, so the single message each receiver counts comes from
  // the one that was read. Process is called directly because this sender is attached to no host.
  read.Process();
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1}));
}

// "SBRE" bodies of every version.
struct ReceiversCase {
  const char* name;
  std::uint16_t version;
  // A 32-bit value takes two words here, low word first, so the id 0x20 is written as 0x20, 0.
  std::vector<std::uint16_t> body;  // u16 words after the version
  std::vector<std::int32_t> ids;
  std::int32_t filter;
  std::uint32_t result;
};

class SenderReceiversTest : public CBhvSenderMsgTest, public ::testing::WithParamInterface<ReceiversCase> {};

TEST_P(SenderReceiversTest, ReadsTheFirstBlock) {
  const ReceiversCase& c = GetParam();
  ChunkBuilder builder;
  builder.Named("sender").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
  builder.Begin("SBHS", 1).Begin("SBSD", 1).U8(0).U32(kMessage).End().Begin("SBRE", c.version);
  for (std::uint16_t word : c.body) builder.U16(word);
  // An unknown chunk follows inside SBHS. The read must still succeed, even when part of the SBRE
  // body before it was left unread.
  builder.End().Begin("ZZZZ", 1).U32(0x01020304).End().End();
  CBhvSenderMsg read;
  EXPECT_EQ(ReadChunksInto(read, builder.Bytes()), c.result);
  if (c.result == 0) {
    EXPECT_EQ(read.GetReceiverIds(), c.ids);
    EXPECT_EQ(read.GetReceiverFilter(), c.filter);
  }
}

// Version 1 has no block kind: its body is a count and 32-bit ids. Later versions begin with a
// kind, 0 for ids or 1 for a filter; the filter is 16 bits wide in version 2, where 0xFFFF reads
// as -1, and 32 bits in version 3. Only the first block is read, so the filter 7 after the id 5 is
// ignored. A count of 500 with a single id present must fail and not read past the chunk.
INSTANTIATE_TEST_SUITE_P(Cases, SenderReceiversTest,
                         ::testing::Values(
                             // ids 0x20 then 0x10 as stored: the list is 0x10, 0x20.
                             ReceiversCase{"Version1Ids", 1, {2, 0x20, 0, 0x10, 0}, {0x10, 0x20}, -1, 0u},
                             ReceiversCase{"Version2NoFilter", 2, {1, 0xFFFF}, {}, -1, 0u},
                             ReceiversCase{"Version2Filter", 2, {1, 7}, {}, 7, 0u},
                             ReceiversCase{"Version3Filter", 3, {1, 9, 0}, {}, 9, 0u},
                             ReceiversCase{"Version3IdsThenFilterUnread", 3, {0, 1, 5, 0, 1, 7, 0}, {5}, -1, 0u},
                             ReceiversCase{"CountBeyondTheChunk", 3, {0, 500, 5, 0}, {}, -1, kErrChunkRead}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CBhvSenderMsgTest, SenderFilesHaveTheirOwnRoot) {
  CBhvSenderMsg* sender = Sender(false);
  sender->SetName("timer");
  ASSERT_EQ(sender->Save(), 0u);
  CBhvSenderMsg loaded;
  EXPECT_EQ(loaded.LoadById(sender->GetId()), 0u);
  EXPECT_EQ(loaded.GetMessageId(), kMessage);
  // The plain behaviour reader refuses the sender's root.
  CountingBhv plain;
  EXPECT_EQ(plain.LoadById(sender->GetId()), kErrChunkRead);
}

TEST_F(CBhvSenderMsgTest, CopyTakesTheIdsButNotTheResolvedReceivers) {
  CBhvSenderMsg* sender = Sender(true);
  AddReceivers(sender);
  CBhvSenderMsg copy;
  EXPECT_EQ(copy.CopyFrom(sender), 0);
  EXPECT_EQ(copy.GetReceiverIds(), sender->GetReceiverIds());
  EXPECT_EQ(copy.GetReceiverCount(), 0);
  EXPECT_TRUE(copy.IsOnceOnly());
  EXPECT_EQ(copy.GetMessageId(), kMessage);
  // Reset looks the copied ids up again, as Start does for a sender read from a file. All three
  // are found because the fixture still holds the receivers.
  copy.Reset();
  EXPECT_EQ(copy.GetReceiverCount(), 3);
}

TEST_F(CBhvSenderMsgTest, CollectionsSaveTheirMembersAndResolveThemByName) {
  MessageReceiver first;
  MessageReceiver second;
  std::string title;
  {
    // The inner scope destroys this collection before the load, so what is checked afterwards can
    // come only from the saved file. The file name is taken out first, as it is needed to load.
    CCollection coll;
    EXPECT_EQ(coll.GetName(), "Collection");
    coll.SetName("waves");
    coll.AddMember(&first);
    coll.AddMember(&second);
    EXPECT_EQ(coll.GetMemberCount(), 2);
    ASSERT_EQ(coll.Save(), 0u);
    coll.GetFileName(title);
  }
  CCollection loaded;
  ASSERT_EQ(loaded.Load(title), 0u);
  EXPECT_EQ(loaded.GetName(), "waves");
  EXPECT_EQ(loaded.GetMemberCount(), 0) << "members exist as ids until resolved";
  EXPECT_EQ(loaded.GetMemberIds(), (std::vector<std::int32_t>{first.GetId(), second.GetId()}));
  EXPECT_EQ(loaded.ResolveMembers(), 2);
  EXPECT_EQ(loaded.GetMember(0), &first);
  EXPECT_EQ(loaded.GetMember(1), &second);
  EXPECT_EQ(loaded.GetMember(2), nullptr);

  // A member that went away is not handed out; RemoveAll forgets everything.
  {
    MessageReceiver brief;
    loaded.AddMember(&brief);
    // Index 2 was past the end a moment ago and gave null; now it is the third member. Once brief
    // is destroyed the same index gives null again, this time because the member is gone.
    EXPECT_EQ(loaded.GetMember(2), &brief);
  }
  EXPECT_EQ(loaded.GetMember(2), nullptr);
  loaded.RemoveAll();
  EXPECT_EQ(loaded.GetMemberCount(), 0);
  EXPECT_TRUE(loaded.GetMemberIds().empty());

  const std::vector<std::uint8_t> wrong = ChunkBuilder().Named("c").Begin("COLX", 1).End().Bytes();
  CCollection bad;
  // The name chunk is valid and only the root tag is wrong, so the error must be the one for a
  // wrong tag and not the general chunk read error.
  EXPECT_EQ(ReadChunksInto(bad, wrong), framework::kErrWrongTag);
}

}  // namespace

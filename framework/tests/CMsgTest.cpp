// Messages and message groups: subscriptions, direct sends and broadcasts with their results,
// the receiving flag, and receivers that leave or die while messages are under way.
#include "framework/objects/CMsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/objects/CGroupMsg.h"

namespace {

// A receiver that records the messages it handles and answers a set result.
class Receiver : public CMsg {
 public:
  // The result is fixed for the receiver's life. When deaths is given, the destructor appends the
  // tag to it, so a test can see which receivers died and in what order; the vector must outlive
  // the receiver.
  explicit Receiver(int result = 0, std::vector<int>* deaths = nullptr, int tag = 0)
      : m_result(result), m_deaths(deaths), m_tag(tag) {}
  ~Receiver() override {
    if (m_deaths) {
      m_deaths->push_back(m_tag);
    }
  }

  int HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) override {
    got.push_back(id);
    lastA = a;
    lastB = b;
    // The base class does the work behind EMSG_DETACH and EMSG_ATTACH, so without this call the
    // receiving flag would not change.
    CMsg::HandleMessage(id, a, b);
    if (onMessage) {
      // The callback may destroy other receivers but not this one, since m_result is read after it
      // returns.
      onMessage(id);
    }
    return m_result;
  }

  std::vector<std::uint32_t> got;
  std::intptr_t lastA = 0;
  std::intptr_t lastB = 0;
  std::function<void(std::uint32_t)> onMessage;

 private:
  int m_result;
  std::vector<int>* m_deaths;
  int m_tag;
};

// The seven groups exist during each test, as after the main engine's start.
class CMsgTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGroups(); }
  void TearDown() override { ClearMessageGroups(); }

  static void ResetGroups() {
    // Clearing first drops memberships and disabled flags left by earlier use, so each start has
    // fresh, enabled groups.
    ClearMessageGroups();
    CreateMessageGroups();
  }
};

constexpr std::uint32_t kSeaHeight = EMSG_SEA_HEIGHT;  // group 0x20000
constexpr std::uint32_t kSeaGet = EMSG_SEA_GET_VALUE;  // group 0x20000
constexpr int kBroadcast = -1;

struct ReceiverSetup {
  int result;
  std::vector<std::uint32_t> ids;  // subscribed on top of the four scene ids
  bool detached;
};

// One send and what it should bring: the receivers are built in order, and calls has one entry for
// each of them.
struct SendRow {
  const char* name;
  std::vector<ReceiverSetup> receivers;
  int target;  // index into receivers, or kBroadcast
  std::uint32_t id;
  // Applies to the group of kSeaHeight, whichever id the row sends.
  bool disableGroup;
  int expected;
  std::vector<int> calls;  // messages each receiver handled
};

TEST_F(CMsgTest, SendsAndBroadcastsGiveTheirResults) {
  // A direct send gives the handler's own answer, or 1 when nothing is delivered. A broadcast
  // gives 1 when some handler answers 0, or when the group is missing or disabled, and 0
  // otherwise, even with no receiver at all. So a lone handler answering 1 yields 0, while answers
  // of 1 and 0 yield 1.
  const SendRow rows[] = {
      {"direct to a non-subscriber", {{0, {}, false}}, 0, kSeaHeight, false, 1, {0}},
      {"direct to a subscriber", {{7, {kSeaHeight}, false}}, 0, kSeaHeight, false, 7, {1}},
      {"direct ignores the receiving flag", {{3, {kSeaHeight}, true}}, 0, kSeaHeight, false, 3, {1}},
      {"direct to an id of a missing group", {{0, {}, false}}, 0, 0x300000, false, 1, {0}},
      {"direct through a disabled group", {{0, {kSeaHeight}, false}}, 0, kSeaHeight, true, 1, {0}},
      {"broadcast, one handler answers 1", {{1, {kSeaHeight}, false}}, kBroadcast, kSeaHeight, false, 0, {1}},
      {"broadcast, handlers answer 1 and 0",
       {{1, {kSeaHeight}, false}, {0, {kSeaHeight}, false}},
       kBroadcast,
       kSeaHeight,
       false,
       1,
       {1, 1}},
      {"broadcast reaches only subscribers of the id",
       {{0, {kSeaGet}, false}, {1, {kSeaHeight}, false}},
       kBroadcast,
       kSeaHeight,
       false,
       0,
       {0, 1}},
      {"broadcast to an empty group", {}, kBroadcast, EMSG_WIND_AT_POINT, false, 0, {}},
      {"broadcast skips a detached receiver",
       {{0, {kSeaHeight}, true}, {1, {kSeaHeight}, false}},
       kBroadcast,
       kSeaHeight,
       false,
       0,
       {0, 1}},
      {"broadcast through a disabled group", {{0, {kSeaHeight}, false}}, kBroadcast, kSeaHeight, true, 1, {0}},
      {"broadcast to a missing group", {{0, {}, false}}, kBroadcast, 0x300000, false, 1, {0}},
  };
  for (const SendRow& row : rows) {
    ResetGroups();
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (const ReceiverSetup& setup : row.receivers) {
      receivers.push_back(std::make_unique<Receiver>(setup.result));
      for (std::uint32_t id : setup.ids) receivers.back()->Subscribe(id);
      if (setup.detached) receivers.back()->HandleMessage(EMSG_DETACH, 0, 0);
      // The detach message was recorded as well; clearing leaves only the row's own message to be
      // counted.
      receivers.back()->got.clear();
    }
    FindMessageGroup(MessageGroupOf(kSeaHeight))->SetEnabled(!row.disableGroup);
    // A null target is what makes SendMsg broadcast.
    CMsg* target = row.target == kBroadcast ? nullptr : receivers[row.target].get();
    EXPECT_EQ(SendMsg(target, row.id, 11, 22), row.expected) << row.name;
    for (size_t i = 0; i < receivers.size(); ++i) {
      EXPECT_EQ(receivers[i]->got.size(), static_cast<size_t>(row.calls[i])) << row.name << ", receiver " << i;
    }
  }
  EXPECT_EQ(BroadcastMsg(nullptr, kSeaHeight, 0, 0), 1);
}

TEST_F(CMsgTest, ArgumentsKeepTheirFullPointerWidth) {
  Receiver receiver;
  receiver.Subscribe(kSeaHeight);
  float result = 0.0f;
  const auto pointer = reinterpret_cast<std::intptr_t>(&result);
  // A value near the top of the range loses its upper bits if any step on the way narrows it to a
  // smaller integer. Both arguments are tried in both positions, directly and by broadcast.
  const auto wide = static_cast<std::intptr_t>(INTPTR_MAX - 5);
  EXPECT_EQ(SendMsg(&receiver, kSeaHeight, pointer, wide), 0);
  EXPECT_EQ(receiver.lastA, pointer);
  EXPECT_EQ(receiver.lastB, wide);
  EXPECT_EQ(SendMsg(nullptr, kSeaHeight, wide, pointer), 1);
  EXPECT_EQ(receiver.lastA, wide);
  EXPECT_EQ(receiver.lastB, pointer);
}

TEST_F(CMsgTest, DetachAndAttachSwitchBroadcastsOffAndOn) {
  Receiver receiver(0);
  receiver.Subscribe(EMSG_POSITION_SET);
  EXPECT_EQ(SendMsg(&receiver, EMSG_DETACH, 0, 0), 0);
  EXPECT_FALSE(receiver.IsReceiving());
  receiver.got.clear();
  // The group exists, but its only subscriber is skipped, so no handler answers 0 and the
  // broadcast gives 0.
  EXPECT_EQ(SendMsg(nullptr, EMSG_POSITION_SET, 0, 0), 0);
  EXPECT_TRUE(receiver.got.empty());
  // Direct sends ignore the receiving flag; otherwise a detached receiver could not be switched on
  // again by a message.
  EXPECT_EQ(SendMsg(&receiver, EMSG_ATTACH, 0, 0), 0);
  EXPECT_TRUE(receiver.IsReceiving());
  EXPECT_EQ(SendMsg(nullptr, EMSG_POSITION_SET, 0, 0), 1);
  EXPECT_EQ(receiver.got.back(), EMSG_POSITION_SET);
}

TEST_F(CMsgTest, EveryReceiverSubscribesToTheFourSceneIds) {
  Receiver receiver;
  EXPECT_EQ(receiver.GetSubscribedIds(),
            (std::vector<std::uint32_t>{EMSG_ATTACH, EMSG_DETACH, EMSG_GROUP_LEAVE, EMSG_GROUP_JOIN}));
  CGroupMsg* scene = FindMessageGroup(0x100000);
  ASSERT_NE(scene, nullptr);
  // Four ids but one entry: a group lists a receiver once, however many of its ids are subscribed.
  EXPECT_EQ(scene->GetCount(), 1);
  EXPECT_EQ(receiver.GetRefCount(), 0) << "groups do not retain receivers";
  receiver.Subscribe(EMSG_ATTACH);
  EXPECT_EQ(receiver.GetSubscribedIds().size(), 4u) << "no duplicates";
  EXPECT_EQ(scene->GetCount(), 1);
  EXPECT_EQ(receiver.GetCategory(), 9);
  EXPECT_TRUE(receiver.Reset());
  EXPECT_EQ(receiver.GetClassId(), 0x80000002u);
  EXPECT_EQ(receiver.IsKindOf(0x80000000), 1);
  EXPECT_EQ(scene->GetClassId(), 0x80000003u);
}

TEST_F(CMsgTest, GroupsAreCreatedInOrderAndCleared) {
  for (std::uint32_t groupId : kMessageGroupIds) {
    CGroupMsg* group = FindMessageGroup(groupId);
    ASSERT_NE(group, nullptr) << groupId;
    EXPECT_EQ(group->GetGroupId(), groupId);
    EXPECT_TRUE(group->IsEnabled());
  }
  EXPECT_EQ(FindMessageGroup(0x30000), nullptr);
  ClearMessageGroups();
  EXPECT_EQ(FindMessageGroup(0x100000), nullptr);
  // A group made outside CreateMessageGroups has id 0.
  CGroupMsg made;
  EXPECT_EQ(made.GetGroupId(), 0u);
}

TEST_F(CMsgTest, SubscribingWithoutTheGroupRecordsNothing) {
  Receiver receiver;
  receiver.Subscribe(0x300001);
  EXPECT_FALSE(receiver.IsSubscribed(0x300001));
  ClearMessageGroups();
  // The constructor's own four subscriptions find no group either, so the receiver starts with no
  // ids and creating the groups later would not add them.
  Receiver early;
  EXPECT_TRUE(early.GetSubscribedIds().empty());
  EXPECT_FALSE(early.IsSubscribed(EMSG_ATTACH));
}

TEST_F(CMsgTest, UnsubscribingOneIdLeavesTheGroupButKeepsTheOtherIds) {
  Receiver receiver;
  // Membership belongs to the group, not to the id: giving up one id removes the receiver from the
  // group's list while the other three stay recorded.
  receiver.Unsubscribe(EMSG_ATTACH);
  EXPECT_EQ(FindMessageGroup(0x100000)->Find(&receiver), kNoPosition);
  EXPECT_EQ(receiver.GetSubscribedIds(), (std::vector<std::uint32_t>{EMSG_DETACH, EMSG_GROUP_LEAVE, EMSG_GROUP_JOIN}));
  receiver.got.clear();
  EXPECT_EQ(SendMsg(nullptr, EMSG_GROUP_JOIN, 0, 0), 0);
  EXPECT_TRUE(receiver.got.empty()) << "broadcasts miss it";
  // A direct send asks only whether the receiver recorded the id, not whether the group lists it.
  // The 0 is the handler's answer, as the recorded message shows.
  EXPECT_EQ(SendMsg(&receiver, EMSG_GROUP_JOIN, 0, 0), 0);
  EXPECT_EQ(receiver.got.size(), 1u) << "direct sends still reach it";
}

TEST_F(CMsgTest, ADestroyedReceiverIsInNoGroup) {
  Receiver other;
  {
    Receiver receiver;
    receiver.Subscribe(EMSG_WIND_AT_POINT);
    receiver.Subscribe(kSeaHeight);
    receiver.Subscribe(EMSG_BHV_ACTIVATE);
    // The three subscriptions add three groups to the scene group, which the receiver joined on
    // construction, so its destructor has four to leave.
    for (std::uint32_t groupId : {0x10000u, 0x20000u, 0x80000u, 0x100000u}) {
      EXPECT_NE(FindMessageGroup(groupId)->Find(&receiver), kNoPosition) << groupId;
    }
  }
  for (std::uint32_t groupId : {0x10000u, 0x20000u, 0x80000u}) {
    EXPECT_EQ(FindMessageGroup(groupId)->GetCount(), 0) << groupId;
  }
  // The one left is the outer receiver, whose answer of 0 makes the broadcast below give 1.
  EXPECT_EQ(FindMessageGroup(0x100000)->GetCount(), 1);
  EXPECT_EQ(SendMsg(nullptr, EMSG_ATTACH, 0, 0), 1);
  EXPECT_EQ(other.got.size(), 1u);
}

TEST_F(CMsgTest, AReceiverOutlivingItsGroupsForgetsItsIdsWhenDestroyed) {
  auto receiver = std::make_unique<Receiver>();
  receiver->Subscribe(kSeaHeight);
  // The ids stay recorded in the receiver although the groups, and with them its memberships, are
  // gone.
  ClearMessageGroups();
  EXPECT_EQ(SendMsg(receiver.get(), kSeaHeight, 0, 0), 1) << "no group, no delivery";
  CreateMessageGroups();
  EXPECT_EQ(FindMessageGroup(0x20000)->Find(receiver.get()), kNoPosition);
  EXPECT_EQ(SendMsg(receiver.get(), kSeaHeight, 0, 0), 0) << "direct sends reach a recorded id";
  EXPECT_EQ(SendMsg(nullptr, kSeaHeight, 0, 0), 0) << "broadcasts miss it";
  // Must drop the ids even though the new groups do not list the receiver.
  receiver->UnsubscribeAll();
  EXPECT_TRUE(receiver->GetSubscribedIds().empty());
  ClearMessageGroups();
  receiver->Subscribe(kSeaHeight);  // nothing: no group
  CreateMessageGroups();
  receiver->Subscribe(kSeaHeight);
  ClearMessageGroups();
  receiver.reset();  // must return although its ids' groups are gone
}

TEST_F(CMsgTest, AGroupMadeAgainIsJoinedByTheNextIdOfItAndLeftByAnyOfThem) {
  Receiver receiver;
  receiver.Subscribe(kSeaHeight);
  // Groups made again may take the addresses of the deleted ones: the receiver is in none.
  for (int round = 0; round < 3; ++round) {
    ResetGroups();
    // The receiver still holds an id of the group but is not in the new one, so leaving must not
    // disturb the new group even if it sits at the old address.
    receiver.Unsubscribe(EMSG_SEA_SET_VALUE);
    EXPECT_EQ(FindMessageGroup(0x20000)->Find(&receiver), kNoPosition) << round;
    receiver.Subscribe(EMSG_SEA_SET_VALUE);
    EXPECT_NE(FindMessageGroup(0x20000)->Find(&receiver), kNoPosition) << round;
    receiver.got.clear();
    EXPECT_EQ(SendMsg(nullptr, EMSG_SEA_SET_VALUE, 0, 0), 1) << round;
    EXPECT_EQ(receiver.got, (std::vector<std::uint32_t>{EMSG_SEA_SET_VALUE})) << round;
    // Ids kept from earlier rounds must not lead to a second entry.
    EXPECT_EQ(FindMessageGroup(0x20000)->GetCount(), 1) << round;
  }
  receiver.Unsubscribe(kSeaHeight);
  EXPECT_EQ(FindMessageGroup(0x20000)->GetCount(), 0) << "any id of the group leaves it";
}

TEST_F(CMsgTest, AReceiverDestroyedWhileSubscribedIsNeverCalledAgain) {
  std::vector<int> deaths;
  Receiver a(1, &deaths, 1);
  // Made with new because another receiver's handler deletes it; the two on the stack live until
  // the test ends.
  auto* b = new Receiver(0, &deaths, 2);
  Receiver c(1, &deaths, 3);
  for (Receiver* r : {&a, b, &c}) r->Subscribe(kSeaHeight);

  // The first handler destroys the receiver the walk would visit next.
  a.onMessage = [&](std::uint32_t) { delete b; };
  // Only a and c are reached and both answer 1, so the broadcast gives 0; had b been called, its 0
  // would have made it 1.
  EXPECT_EQ(SendMsg(nullptr, kSeaHeight, 0, 0), 0) << "b, the only one answering 0, is gone";
  EXPECT_EQ(deaths, std::vector<int>{2});
  EXPECT_EQ(a.got.size(), 1u);
  EXPECT_EQ(c.got.size(), 1u);
  // The callback would delete b a second time on the next broadcast.
  a.onMessage = nullptr;
  EXPECT_EQ(FindMessageGroup(0x20000)->GetCount(), 2);
  EXPECT_EQ(SendMsg(nullptr, kSeaHeight, 0, 0), 0);
  EXPECT_EQ(a.got.size(), 2u);
  EXPECT_EQ(c.got.size(), 2u);
}

// A receiver whose handler ends its own life, as a node released to 0 from a handler does.
class SelfDestroying : public CMsg {
 public:
  explicit SelfDestroying(std::vector<int>* deaths) : m_deaths(deaths) {}
  ~SelfDestroying() override { m_deaths->push_back(1); }
  int HandleMessage(std::uint32_t, std::intptr_t, std::intptr_t) override {
    // No member may be touched after this, so the answer is a constant. Objects of this class must
    // come from new, and the sender must not use the receiver once the handler has returned.
    delete this;
    return 0;
  }

 private:
  std::vector<int>* m_deaths;
};

TEST_F(CMsgTest, HandlersMayDestroyThemselvesAndNestBroadcasts) {
  std::vector<int> deaths;
  auto* self = new SelfDestroying(&deaths);
  Receiver nester(1);
  auto* victim = new Receiver(0, &deaths, 3);
  Receiver last(1);
  self->Subscribe(kSeaHeight);
  nester.Subscribe(kSeaHeight);
  victim->Subscribe(kSeaHeight);
  victim->Subscribe(kSeaGet);
  last.Subscribe(kSeaHeight);
  // While the outer walk waits on the victim, a nested broadcast in the same group makes the
  // victim leave the group; then the victim is destroyed.
  victim->onMessage = [&](std::uint32_t) { victim->Unsubscribe(kSeaHeight); };
  nester.onMessage = [&](std::uint32_t id) {
    if (id == kSeaHeight) {
      // Only the victim subscribes to kSeaGet, and its 0 turns the nested result into 1. The outer
      // broadcast must keep its own position and result through this.
      EXPECT_EQ(SendMsg(nullptr, kSeaGet, 0, 0), 1);
      delete victim;
    }
  };
  EXPECT_EQ(SendMsg(nullptr, kSeaHeight, 0, 0), 1) << "the self-destroying handler answered 0";
  // The 1 comes from the self-destroying receiver, visited first, and the 3 from the victim,
  // deleted by the nester.
  EXPECT_EQ(deaths, (std::vector<int>{1, 3}));
  EXPECT_EQ(nester.got, std::vector<std::uint32_t>{kSeaHeight});
  EXPECT_EQ(last.got, std::vector<std::uint32_t>{kSeaHeight});
  EXPECT_EQ(FindMessageGroup(0x20000)->GetCount(), 2);
}

TEST_F(CMsgTest, AHandlerThatClearsTheGroupsEndsTheBroadcast) {
  Receiver first(0);
  Receiver second(0);
  first.Subscribe(kSeaHeight);
  second.Subscribe(kSeaHeight);
  // The group being walked is itself deleted here, so after this handler returns the walk must not
  // read it again.
  first.onMessage = [](std::uint32_t) { ClearMessageGroups(); };
  // The answer of 0 given before the walk stopped still counts.
  EXPECT_EQ(SendMsg(nullptr, kSeaHeight, 0, 0), 1);
  EXPECT_EQ(first.got.size(), 1u);
  EXPECT_TRUE(second.got.empty()) << "its group was gone before the walk reached it";
  EXPECT_EQ(FindMessageGroup(0x20000), nullptr);
}

}  // namespace

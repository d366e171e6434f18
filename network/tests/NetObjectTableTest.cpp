/*
 * Checks how the engine hands out network ids and which objects its table holds. An object is
 * registered under a given id or, with kNoNetId, an automatic one, and its network word then
 * carries the id and flags. That word and the table must agree: the word lets an object keep its
 * id when registered again, while a refusal leaves both as they were. Later tests cover the limit
 * on objects made for one player, the announcement of joining players and the messages that carry
 * an object's id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "network/CDPlayEngine.h"
#include "network/tests/NetworkTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using network_test::RecordingObject;

class NetObjectTableTest : public ::testing::Test {
 protected:
  // Returns a borrowed pointer, as m_objects owns the object. Growth of the vector moves only the
  // references, so earlier pointers stay good until a test clears, erases or resets the entry.
  RecordingObject* Object() {
    m_objects.push_back(NodRef<RecordingObject>::Adopt(new RecordingObject()));
    return m_objects.back().Get();
  }

  // Declared before m_objects and so destroyed after it: the engine still exists when the objects
  // die and leave its table.
  CDPlayEngine engine;
  std::vector<NodRef<RecordingObject>> m_objects;
};

TEST_F(NetObjectTableTest, AGivenIdLeavesTheFreeListAndAutomaticIdsGoAroundIt) {
  RecordingObject* five = Object();
  EXPECT_EQ(engine.RegisterNetObject(five, CDPlayEngine::kFlagTellPlayers, 5), 5u);
  EXPECT_EQ(*five->GetNetWord(), 0x02000005u) << "id and flags in the network word";
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(engine.RegisterNetObject(Object(), 0, CDPlayEngine::kNoNetId));
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(engine.GetNetObject(5), five);
  EXPECT_EQ(engine.RegisterNetObject(Object(), 0, 5), CDPlayEngine::kNoNetId) << "taken by another object";
  EXPECT_EQ(engine.GetNetObject(5), five);
  EXPECT_EQ(engine.RegisterNetObject(five, CDPlayEngine::kFlagNotAnnounced, CDPlayEngine::kNoNetId), 5u)
      << "an object keeps the id it carries";
}

TEST_F(NetObjectTableTest, AFullTableAndIdsPastTheTableAreRefusedUntouched) {
  for (std::uint32_t id = 0; id < CDPlayEngine::kTableSize; ++id) {
    // Automatic ids count up from 0 without gaps, so the index in m_objects equals the id, which
    // the closing loop relies on.
    ASSERT_EQ(engine.RegisterNetObject(Object(), 0, CDPlayEngine::kNoNetId), id);
  }
  RecordingObject* late = Object();
  EXPECT_EQ(engine.RegisterNetObject(late, 0, CDPlayEngine::kNoNetId), CDPlayEngine::kNoNetId);
  // A leftover id in the word would be taken for the object's own at its next registration.
  EXPECT_EQ(*late->GetNetWord(), CNod::kNoNetId) << "the refused object is not marked";
  EXPECT_EQ(engine.RegisterNetObject(late, 0, 1024), CDPlayEngine::kNoNetId);
  EXPECT_EQ(engine.RegisterNetObject(late, 0, 5000), CDPlayEngine::kNoNetId);
  EXPECT_EQ(engine.GetNetObject(1024), nullptr);
  for (std::uint32_t id = 0; id < CDPlayEngine::kTableSize; ++id)
    ASSERT_EQ(engine.GetNetObject(id), m_objects[id].Get());
}

// The reset empties the table but leaves the network words of living objects alone, so here
// m_objects[1] still carries id 1 and the next new object gets 2.
TEST_F(NetObjectTableTest, AfterAResetTheFirstAutomaticIdIsZero) {
  engine.RegisterNetObject(Object(), 0, 0);
  engine.RegisterNetObject(Object(), 0, 1);
  engine.ResetNetObjects();
  EXPECT_EQ(engine.GetNetObject(0), nullptr);
  EXPECT_EQ(engine.RegisterNetObject(Object(), 0, CDPlayEngine::kNoNetId), 0u);
  // An object that still carries an id from before the reset takes it again.
  EXPECT_EQ(engine.RegisterNetObject(m_objects[1].Get(), 0, CDPlayEngine::kNoNetId), 1u);
  EXPECT_EQ(engine.RegisterNetObject(Object(), 0, CDPlayEngine::kNoNetId), 2u);
}

TEST_F(NetObjectTableTest, ADestroyedObjectLeavesTheTable) {
  RecordingObject* first = Object();
  engine.RegisterNetObject(first, 0, 3);
  m_objects.clear();
  EXPECT_EQ(engine.GetNetObject(3), nullptr);
  RecordingObject* next = Object();
  EXPECT_EQ(engine.RegisterNetObject(next, 0, 3), 3u) << "the id is free again";
}

TEST_F(NetObjectTableTest, AnObjectRegisteredAgainUnderAnotherIdLeavesItsOldSlot) {
  RecordingObject* moved = Object();
  ASSERT_EQ(engine.RegisterNetObject(moved, CDPlayEngine::kFlagTellPlayers, 3), 3u);
  ASSERT_EQ(engine.RegisterNetObject(moved, CDPlayEngine::kFlagTellPlayers, 5), 5u);
  EXPECT_EQ(engine.GetNetObject(3), nullptr);
  EXPECT_EQ(engine.GetNetObject(5), moved);
  RecordingObject* holder = Object();
  ASSERT_EQ(engine.RegisterNetObject(holder, 0, 7), 7u);
  // Id 7 belongs to holder. The engine has to find this out before it gives up slot 5, or the
  // refusal would leave the object with no slot.
  EXPECT_EQ(engine.RegisterNetObject(moved, 0, 7), CDPlayEngine::kNoNetId);
  EXPECT_EQ(engine.GetNetObject(5), moved) << "a refused registration keeps the old one";

  // Destroys moved, the first object made, which has held slots 3 and 5 in turn.
  m_objects.erase(m_objects.begin());
  // Every slot is walked: one still holding the dead object would be read here.
  engine.AnnounceObjectsTo(0x101);
  EXPECT_EQ(holder->events.size(), 1u);
  EXPECT_EQ(engine.GetNetObject(5), nullptr);
  for (std::uint32_t id : {3u, 5u}) EXPECT_EQ(engine.RegisterNetObject(Object(), 0, id), id) << "free again";
}

TEST_F(NetObjectTableTest, OnePlayersCreatesStopAtTheLimitUntilItsObjectsDieOrItLeavesWithThem) {
  network_test::HandMadeSessionEngine session(true, false);
  test_support::LogCapture log;
  const auto create = [&](std::uint32_t player) {
    // Makes a new object on the given player's account. Each call adds an entry to m_objects, also
    // when the registration is refused.
    return session.RegisterPeerObject(Object(), player, CDPlayEngine::kNoNetId);
  };
  const std::uint32_t bob = network_test::HandMadeSessionEngine::kBob;
  for (std::uint32_t i = 0; i < CDPlayEngine::kMaxPeerObjects; ++i) ASSERT_EQ(create(bob), i);
  EXPECT_EQ(create(bob), CDPlayEngine::kNoNetId);
  EXPECT_EQ(*m_objects.back()->GetNetWord(), CNod::kNoNetId) << "the refused object is not marked";
  EXPECT_EQ(create(bob), CDPlayEngine::kNoNetId);
  // Two refusals in a row leave a single line, so a player that keeps trying does not flood the
  // log.
  EXPECT_EQ(log.lines.size(), 1u) << log.Text();
  EXPECT_EQ(create(network_test::HandMadeSessionEngine::kCid), CDPlayEngine::kMaxPeerObjects)
      << "another player's count is its own";
  EXPECT_EQ(session.RegisterNetObject(Object(), 0, CDPlayEngine::kNoNetId), CDPlayEngine::kMaxPeerObjects + 1)
      << "the engine's own objects are not counted";

  // Bob's objects came first, so entry 10 is the one with id 10. Reset destroys it but keeps the
  // entry, and the other indices do not shift.
  m_objects[10].Reset();
  EXPECT_EQ(create(bob), 10u) << "a dead object no longer counts";
  EXPECT_EQ(create(bob), CDPlayEngine::kNoNetId);

  const CNod* bobs = session.GetNetObject(3);
  // The object stays alive through m_objects when Bob leaves, so the pointer can be used
  // afterwards to see that its network word was cleared.
  ASSERT_NE(bobs, nullptr);
  session.Leave(bob);
  for (std::uint32_t id = 0; id < CDPlayEngine::kMaxPeerObjects; ++id) {
    ASSERT_EQ(session.GetNetObject(id), nullptr) << "the departed player's objects left the table, " << id;
  }
  EXPECT_EQ(*bobs->GetNetWord(), CNod::kNoNetId);
  EXPECT_NE(session.GetNetObject(CDPlayEngine::kMaxPeerObjects), nullptr) << "the others' objects stay";
  EXPECT_EQ(create(bob), CDPlayEngine::kNoNetId) << "a player not of the session makes nothing";
  // The freed ids lie below kMaxPeerObjects, whereas a fresh one would lie above the two that are
  // still in use.
  EXPECT_LT(create(network_test::HandMadeSessionEngine::kCid), CDPlayEngine::kMaxPeerObjects)
      << "its ids are free again";
}

TEST_F(NetObjectTableTest, JoiningPlayersAreAnnouncedToObjectsWithoutFlagZero) {
  RecordingObject* told = Object();
  RecordingObject* quiet = Object();
  engine.RegisterNetObject(told, CDPlayEngine::kFlagTellPlayers, 0);
  engine.RegisterNetObject(quiet, CDPlayEngine::kFlagNotAnnounced, 7);
  engine.AnnounceObjectsTo(0x101);
  EXPECT_EQ(told->events, (std::vector<std::pair<std::uint32_t, int>>{{0x101, CDPlayEngine::kEventJoined}}));
  EXPECT_TRUE(quiet->events.empty());
}

TEST_F(NetObjectTableTest, ObjectMessagesAreReadPastTheirNetworkId) {
  RecordingObject* object = Object();
  engine.RegisterNetObject(object, 0, 9);
  // Asks for 3 bytes of data under number 7. The packet holds the object's id in the first four
  // payload bytes, so the data starts at payload offset 4.
  auto packet = engine.NewObjectMessage(*object, 3, 7);
  EXPECT_EQ(packet->GetType(), 0x02010007u);
  EXPECT_EQ(packet->PayloadWord(0), 9u);
  packet->Payload()[4] = 0xAB;
  // Replaces the full type 0x02010007 by the bare number, which is the value ReadObjectMessage
  // then reports as the message's type.
  packet->SetType(7);
  framework::NetObjectMessage message;
  ASSERT_TRUE(engine.ReadObjectMessage(packet.get(), &message));
  EXPECT_EQ(message.type, 7u);
  ASSERT_EQ(message.payload.size(), 3u);
  EXPECT_EQ(message.payload[0], 0xAB);
  EXPECT_FALSE(engine.MayUpdate(0x101, object)) << "not a player of the session";

  auto engineMessage = engine.NewEngineMessage(*object, 0, 5);
  EXPECT_EQ(engineMessage->GetType(), 0x01010005u);
  // 20 bytes of header, 4 of class id and 4 of network id, with no data asked for.
  EXPECT_EQ(engineMessage->GetSize(), 28u);
  EXPECT_EQ(engineMessage->PayloadWord(0), object->GetClassId());
  EXPECT_EQ(engineMessage->PayloadWord(4), 9u);
  engineMessage->SetType(5);
  framework::NetEngineMessage decoded;
  ASSERT_TRUE(engine.ReadEngineMessage(engineMessage.get(), &decoded));
  EXPECT_EQ(decoded.number, 5u);
  EXPECT_EQ(decoded.classId, object->GetClassId());
  EXPECT_EQ(decoded.netId, 9u);
  // The object packet has 4 + 3 = 7 payload bytes, one fewer than the class id and network id
  // need.
  EXPECT_FALSE(engine.ReadEngineMessage(packet.get(), &decoded)) << "an object message is too short";
}

}  // namespace

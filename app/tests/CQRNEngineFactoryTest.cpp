// The game engine's object factory and the objects peers ask for through engine messages.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string_view>

#include "app/CQRNEngine.h"
#include "app/tests/EngineTestDoubles.h"
#include "engine3d/scene/CGMRender.h"
#include "framework/nod/ClassIds.h"
#include "framework/services/ApplicationLinks.h"

namespace engine_test {
namespace {

// Ids the factory refuses: alias gaps, framework ids, other sound-library ids and classes that
// are only ever created directly.
constexpr std::array<std::uint32_t, 12> kRejectedIds{0x80002004, 0x8000200a, 0x80002011, 0x80002013, 0x0,    0x1, 0x6a,
                                                     0x80000010, 0x8000000f, 0x80000337, 0x80000344, 0xd000f};

// Each id of a row: its class id and, when it has one, its alias.
std::vector<std::uint32_t> IdsOf(const FactoryRow& row) {
  std::vector<std::uint32_t> ids{row.classId};
  if (row.alias != 0) ids.push_back(row.alias);
  return ids;
}

// The test fixes the size of the table at 65 rows with 26 aliases, so adding or dropping a class
// has to be reflected here. A class id that appears twice fails at its second insertion.
TEST(FactoryTableTest, HoldsEveryClassAndAlias) {
  const auto table = CQRNEngine::FactoryTable();
  EXPECT_EQ(table.size(), 65u);
  std::set<std::uint32_t> ids;
  int aliases = 0;
  for (const FactoryRow& row : table) {
    EXPECT_TRUE(ids.insert(row.classId).second) << std::hex << row.classId;
    if (row.alias == 0) continue;
    ++aliases;
    // The alias is known in two places, the framework's alias resolution and this table, and both
    // must lead to the same class. A change to one needs the same change in the other.
    EXPECT_EQ(framework::ResolveClassIdAlias(row.alias), row.classId) << row.name;
    // Addresses are compared, so the lookup must return the table's own row and not a copy. It
    // also catches an alias shared by two rows, as only one of them could be returned.
    EXPECT_EQ(CQRNEngine::FindFactoryRow(row.alias), &row);
  }
  EXPECT_EQ(aliases, 26);
  // Id 0 is among these on purpose: 39 of the 65 rows have no alias and hold 0 in that field, and
  // a lookup that compared aliases carelessly would return the first of them.
  for (std::uint32_t id : kRejectedIds) EXPECT_EQ(CQRNEngine::FindFactoryRow(id), nullptr) << id;
}

// A game engine with its factory installed and a spy for the message box.
class FactoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = new CQRNEngine();
    engine->AddRef();
    // The spy keeps a pointer to the fixture. That holds because TearDown gives up the engine
    // before the fixture and its list of boxes are destroyed.
    engine->SetMessageBox([this](const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override { engine->Release(); }

  CQRNEngine* engine = nullptr;
  std::vector<std::string> boxes;
};

// Each built class by its id and its alias: the class itself (or its engine-side kind), holding
// one reference when retained and none when the caller takes its own.
TEST_F(FactoryFixture, CreatesEveryClassBuiltSoFar) {
  std::set<std::string_view> built;
  for (const FactoryRow& row : CQRNEngine::FactoryTable()) {
    if (row.kind == FactoryKind::kDeviceTexture) continue;  // needs a device: below
    for (std::uint32_t id : IdsOf(row)) {
      SCOPED_TRACE(std::string(row.name));
      for (int retain : {1, 0}) {
        // The pointer starts as a value that is neither null nor an object, so the null check
        // below proves that a failed call writes the output and does not just leave it.
        CNod* object = reinterpret_cast<CNod*>(1);
        const int result = engine->CreateObject(id, &object, retain);
        // A row without a create function is a class that the table knows but cannot build. It
        // gives the same error as an id that is not in the table at all.
        if (row.create == nullptr) {
          EXPECT_EQ(result, CQRNEngine::kUnknownClass);
          EXPECT_EQ(object, nullptr);
          continue;
        }
        built.insert(row.name);
        ASSERT_EQ(result, 0);
        ASSERT_NE(object, nullptr);
        // The engine-side classes report their own ids, or their base's when they have none; the
        // game's network engine and the race session have no class record of their own and report
        // their bases'.
        if (row.kind == FactoryKind::kNetworkEngine) {
          EXPECT_EQ(object->GetClassId(), framework::ClassIdOf("CDPlayEngine"));
        } else if (row.classId == CQRNEngine::kRaceSessionClassId) {
          EXPECT_EQ(object->GetClassId(), framework::ClassIdOf("CMsg"));
        } else {
          EXPECT_NE(object->IsKindOf(row.classId), 0);
        }
        // Bone graphics parts never come with a reference: their graphics object takes one.
        const int held = row.kind == FactoryKind::kNoExtraRef ? 0 : retain;
        EXPECT_EQ(object->GetRefCount(), held);
        // An object without references needs one before it can be released: the count goes from 0
        // to 1 and back to 0, which destroys it. Releasing at 0 would take the count below zero.
        if (held == 0) object->AddRef();
        object->Release();
      }
    }
  }
  // The loop above accepts a row without a create function, so on its own it would not notice a
  // class that stopped being built. This list does: each name must have been created at least
  // once, and a newly built class should be added to it.
  for (std::string_view name : {"CSoundEngine",
                                "CGenericSound",
                                "C3DSound",
                                "CQRNTrack",
                                "CQRNKey",
                                "CQRNPath",
                                "CGMCamera",
                                "CGMAmbientLight",
                                "CGMDirectionalLight",
                                "CGMSpotLight",
                                "CGMOmniLight",
                                "CGMRender",
                                "CGMRepere",
                                "CPick",
                                "CObjGFX",
                                "CObjBounds",
                                "CBoneGFX",
                                "CCorvaneGFX",
                                "C3DSObjGFX",
                                "CDPlayQRNEngine",
                                "CScene",
                                "CDecors",
                                "CPartie",
                                "CPrimitiveBox",
                                "CPrimitivePoint",
                                "CBhvBoundingBox",
                                "CBhvTimer",
                                "CBhvStartSound",
                                "CBhvAnimation",
                                "CBhvCollision",
                                "CBhvVoile",
                                "CBhvISAFRule",
                                "CBhvMeteo",
                                "CMeteoElt",
                                "CMeteoPoint",
                                "CMeteoView",
                                "CBhvAvoid",
                                "CBhvIA",
                                "CParcours",
                                "CEltParcours",
                                "CISAFRuleManager",
                                "CISAFDataCache",
                                "CISAFRule",
                                "CISAFTack",
                                "CISAFOverlap",
                                "CISAFRule10",
                                "CISAFParcours",
                                "CISAFRuleMark",
                                "CISAFRule18",
                                "CISAFPenalties",
                                "CISAFSpies"}) {
    EXPECT_EQ(built.count(name), 1u) << name;
  }
  EXPECT_TRUE(boxes.empty()) << "a class not built yet is an error, never the box";
}

// Asking for a scene class gives the engine's own version of it. Aliases lead to the same result:
// 0x80002003 gives the same class as 0x8000032a, and 0x80002005 the same as 0x80000327.
TEST_F(FactoryFixture, FramesCamerasLightsAndTheRenderManagerAreTheEngineSideClasses) {
  struct Case {
    std::uint32_t asked;
    std::uint32_t made;
  };
  for (const Case& c :
       {Case{0x8000032a, framework::ClassIdOf("CGMRepere")}, Case{0x80002003, framework::ClassIdOf("CGMRepere")},
        Case{0x80000321, framework::ClassIdOf("CGMCamera")}, Case{0x80000324, framework::ClassIdOf("CGMAmbientLight")},
        Case{0x80000325, framework::ClassIdOf("CGMDirectionalLight")},
        Case{0x80000326, framework::ClassIdOf("CGMSpotLight")}, Case{0x80000327, framework::ClassIdOf("CGMOmniLight")},
        Case{0x80002005, framework::ClassIdOf("CGMOmniLight")}}) {
    CNod* object = nullptr;
    ASSERT_EQ(engine->CreateObject(c.asked, &object, 1), 0) << std::hex << c.asked;
    // The reported id is compared exactly. IsKindOf would also accept a class derived from the
    // expected one.
    EXPECT_EQ(object->GetClassId(), c.made) << std::hex << c.asked;
    object->Release();
  }
  CNod* render = nullptr;
  ASSERT_EQ(engine->CreateObject(0x80000329, &render, 1), 0);
  // The render manager is checked by its C++ type, which does not depend on the class id it
  // reports.
  EXPECT_NE(dynamic_cast<CGMRender*>(render), nullptr);
  render->Release();
}

// The same ids go through three routes: the engine's own CreateObject with a box installed, the
// framework's creation by id, and the engine again without a box. Each route reports an error, but
// only the first shows a box.
TEST_F(FactoryFixture, RejectedIdsShowTheBoxOnlyToTheInteractiveCaller) {
  for (std::uint32_t id : kRejectedIds) {
    CNod* object = nullptr;
    EXPECT_EQ(engine->CreateObject(id, &object, 1), CQRNEngine::kUnknownClass) << id;
    EXPECT_EQ(object, nullptr);
  }
  // One box for each refused id, twelve in all, each with the same text.
  EXPECT_EQ(boxes, std::vector<std::string>(kRejectedIds.size(), std::string(CQRNEngine::kUnknownClassMessage)));

  boxes.clear();
  // The engine's factory must be installed at this point. Without one CreateObjectById would fail
  // for that reason alone, and the absence of boxes would prove nothing.
  ASSERT_EQ(framework::GetObjectFactory() != nullptr, true);
  for (std::uint32_t id : kRejectedIds) {
    CNod* object = nullptr;
    EXPECT_NE(framework::CreateObjectById(id, &object), 0) << id;
    EXPECT_EQ(object, nullptr);
  }
  EXPECT_TRUE(boxes.empty()) << "file loaders never raise a box";

  engine->SetMessageBox(nullptr);
  CNod* object = nullptr;
  EXPECT_EQ(engine->CreateObject(0x80002004, &object, 1), CQRNEngine::kUnknownClass)
      << "off-screen: a log line and the error";
  // A null output pointer is reported as 256 even though the id is unknown as well, so the pointer
  // is checked first.
  EXPECT_EQ(engine->CreateObject(0x80002004, nullptr, 1), 256);
}

// A texture is the one kind of row that needs a graphics device. Asked for too early it gives 256
// and no object, and the caller gets an error it can handle.
TEST_F(FactoryFixture, TextureBeforeTheDeviceIsAnError) {
  CNod* object = nullptr;
  EXPECT_EQ(engine->CreateObject(framework::ClassIdOf("CTexture"), &object, 1), 256);
  EXPECT_EQ(object, nullptr);
}

TEST_F(EngineFixture, EveryRowAndAliasGivesTheRowsReferenceCount) {
  MakeEngine(true);
  // With this switch the test engine makes an object for rows that have no create function too, so
  // the reference rule can be checked on the whole table and not only on the classes built.
  engine->makeEveryRow = true;
  for (const FactoryRow& row : CQRNEngine::FactoryTable()) {
    if (row.kind == FactoryKind::kSoundEngine || row.kind == FactoryKind::kNetworkEngine) continue;
    for (std::uint32_t id : IdsOf(row)) {
      SCOPED_TRACE(std::string(row.name));
      CNod* object = nullptr;
      ASSERT_EQ(engine->CreateObject(id, &object, 1), 0);
      ASSERT_NE(object, nullptr);
      // With retain set, only ordinary rows come with a reference. The other kinds tested here
      // start at 0, and whoever receives such an object must take a reference before releasing it.
      const int expected = row.kind == FactoryKind::kOrdinary ? 1 : 0;
      EXPECT_EQ(object->GetRefCount(), expected);
      // The same id is asked for again with retain 0, and now ordinary rows must start at 0 too. A
      // reference added here would be one too many once the archive took its own, and the object
      // would never be destroyed.
      CNod* archived = nullptr;
      ASSERT_EQ(engine->CreateObject(id, &archived, 0), 0);
      EXPECT_EQ(archived->GetRefCount(), 0) << "the object archive takes its own reference";
      for (CNod* made : {object, archived}) {
        if (made->GetRefCount() == 0) made->AddRef();
        made->Release();
      }
    }
  }
}

// An engine message as the network engine hands it on: the number, then the class id word and
// the network id.
std::unique_ptr<CNetPacket> EngineMessage(std::uint32_t number, std::uint32_t classId, std::uint32_t netId) {
  auto packet = CNetPacket::Make(CNetPacket::kEngineHeaderSize);
  packet->SetType(number);
  // Both words are written low byte first, whatever the machine's own order: bytes 0 to 3 hold the
  // class id and bytes 4 to 7 the network id. Class id 0x80002004 with network id 8 becomes 04 20
  // 00 80 08 00 00 00.
  for (std::size_t i = 0; i < 8; ++i)
    packet->Payload()[i] = static_cast<std::uint8_t>((i < 4 ? classId : netId) >> (8 * (i % 4)));
  return packet;
}

// Engine messages: {number, class id word, network id} in the network engine's packets.
TEST_F(EngineFixture, EngineMessagesCreateOnlyNetworkedClasses) {
  MakeEngine(false);
  engine->makeEveryRow = true;
  std::vector<std::string> boxes;
  engine->SetMessageBox([&boxes](const std::string& text) { boxes.push_back(text); });
  struct Case {
    const char* name;
    std::array<std::uint32_t, 3> message;  // number, class id word, network id
    Log expected;
  };
  const std::uint32_t boat = framework::ClassIdOf("CBateau");
  constexpr std::uint32_t kTakenId = 13;
  // Network id 13 is occupied before any message arrives, so that a peer's create can collide with
  // it. The test keeps its own reference, which lets it check the holder at the end.
  auto* holder = new FakeNode(log, "holder");
  holder->AddRef();
  ASSERT_EQ(engine->network->RegisterNetObject(holder, 0, kTakenId), kTakenId);
  // Players 2 and 3; player 3 sends the creates.
  engine->network->SetSession(SessionRole::kHost, 2, 8);
  // An empty log means that nothing was made and destroyed again, or, for the boat, that it was
  // made and is still alive. A taken network id is noticed only after the boat exists, so that
  // boat is deleted at once. The sound library's id is refused by the factory, yet its message is
  // passed on to the sound engine.
  for (const Case& c : {Case{"networked boat", {4, boat, 5}, {}},
                        Case{"sea is not networked", {4, framework::ClassIdOf("CMer"), 6}, {}},
                        Case{"second network engine", {4, CQRNMainEngine::kNetworkEngineClassId, 7}, {}},
                        Case{"unknown class", {4, 0x80002004, 8}, {}}, Case{"other message type", {5, boat, 9}, {}},
                        Case{"engine key without an engine", {4, 0x01234000, 10}, {}},
                        Case{"sound library id", {4, 0xd000f, 12}, {"sound.OnNetMessage"}},
                        Case{"network id already taken", {4, boat, kTakenId}, {"CBateau.deleted"}}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    engine->OnNetMessage(3, EngineMessage(c.message[0], c.message[1], c.message[2]).get());
    EXPECT_EQ(log, c.expected);
  }
  log.clear();
  // This packet has the right message number, but is only as long as the shorter object header.
  // Reading its class and network ids would run past the end, so it must be dropped without any
  // effect.
  auto tooShort = CNetPacket::Make(CNetPacket::kObjectHeaderSize);
  tooShort->SetType(4);
  engine->OnNetMessage(3, tooShort.get());
  EXPECT_TRUE(log.empty()) << "a packet too short for its class and network id";
  EXPECT_TRUE(boxes.empty()) << "the network path never raises a box";
  CNod* created = engine->network->GetNetObject(5);
  ASSERT_NE(created, nullptr) << "the boat is registered under the peer's network id";
  // The ids of all the cases that must create nothing are still free. The taken id 13 is checked
  // separately at the end.
  for (std::uint32_t id : {6u, 7u, 8u, 9u, 10u, 12u}) EXPECT_EQ(engine->network->GetNetObject(id), nullptr);
  // The network table adds no reference of its own, so the engine's is the only one. This is why
  // an object must leave the table before the engine lets it go.
  EXPECT_EQ(created->GetRefCount(), 1) << "the engine's reference";

  // Its maker leaves: the boat leaves the table, and goes at the engine's next creation.
  engine->network->SetSession(SessionRole::kHost, 1, 8);
  EXPECT_EQ(engine->network->GetNetObject(5), nullptr);
  // The log is cleared only after the player has gone. Had the boat been deleted at that moment,
  // its entry would be lost here and the check below would fail, so the test fixes the time of the
  // deletion too.
  log.clear();
  engine->OnNetMessage(2, EngineMessage(4, boat, 6).get());
  // The one entry is the old boat with id 5. The new one is alive under id 6, an id that the
  // refused message for the sea had left free.
  EXPECT_EQ(log, Log{"CBateau.deleted"});
  EXPECT_NE(engine->network->GetNetObject(6), nullptr);
  // The holder was registered here and not made by the player who left, so the change of session
  // does not touch its entry.
  EXPECT_EQ(engine->network->GetNetObject(kTakenId), holder) << "the slot's holder is left alone";
  holder->Release();
}

TEST_F(EngineFixture, OnePlayersCreateMessagesMakeNoMoreThanItsShareOfObjects) {
  MakeEngine(false);
  engine->makeEveryRow = true;
  const std::uint32_t boat = framework::ClassIdOf("CBateau");
  constexpr std::uint32_t kFirstId = 100;
  constexpr std::uint32_t kLimit = CDPlayEngine::kMaxPeerObjects;
  engine->network->SetSession(SessionRole::kHost, 2, 8);
  // Player 2 uses up its whole share, one boat for each id from 100 up to 100 + kLimit - 1.
  for (std::uint32_t id = kFirstId; id < kFirstId + kLimit; ++id)
    engine->OnNetMessage(2, EngineMessage(4, boat, id).get());
  log.clear();
  engine->OnNetMessage(2, EngineMessage(4, boat, kFirstId + kLimit).get());
  // The limit is applied when the object is registered, not before it is made, so the extra boat
  // exists for a moment and is then destroyed.
  EXPECT_EQ(log, Log{"CBateau.deleted"}) << "made, refused and gone";
  EXPECT_EQ(engine->network->GetNetObject(kFirstId + kLimit), nullptr);
  // The same network id is used again on purpose. It shows that the refused boat did not keep the
  // id occupied, and that the count is held per player.
  engine->OnNetMessage(3, EngineMessage(4, boat, kFirstId + kLimit).get());
  EXPECT_NE(engine->network->GetNetObject(kFirstId + kLimit), nullptr) << "another player's share is its own";
  // The upper bound is included because the last id now belongs to player 3's boat. The earlier
  // ones must all be there still: a refusal does not push out older objects.
  for (std::uint32_t id = kFirstId; id <= kFirstId + kLimit; ++id) {
    EXPECT_NE(engine->network->GetNetObject(id), nullptr) << id;
  }
  log.clear();
  // 0x777 is not one of the session's players, 2 and 3. It has no share to count against, so its
  // boat is made and then destroyed like one over the limit.
  engine->OnNetMessage(0x777, EngineMessage(4, boat, 400).get());
  EXPECT_EQ(log, Log{"CBateau.deleted"}) << "nothing for a player not of the session";
}

}  // namespace
}  // namespace engine_test

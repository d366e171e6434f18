// The boat's network messages: their bytes as sent, the events the local player's boat sends and a
// copy applies, events, positions and penalties applied by sender, the race session's boat-state
// records, and the messages dropped (senders, sizes, non-finite values, stamps).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/boat/detail/BoatMessage.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/RulesDouble.h"
#include "tests/support/ScriptedNetwork.h"

namespace simulation_test {
namespace {

using simulation::detail::BoatMessage;
using test_support::ScriptedNetwork;
using Bytes = std::vector<std::uint8_t>;

// Player ids: this machine's, another player's, a third player's and a host's computer-steered
// boat's.
constexpr std::uint32_t kLocal = 0x105;
constexpr std::uint32_t kOwner = 0x106;
constexpr std::uint32_t kStranger = 0x107;
constexpr std::uint32_t kHost = ScriptedNetwork::kHostId;
constexpr int kComputer = 10;
// Network ids of the boats.
constexpr std::uint32_t kLocalNetId = 3;
constexpr std::uint32_t kRemoteNetId = 4;
constexpr std::uint32_t kComputerNetId = 10;

// Shifts the value out low byte first, so the expected bytes are the same whatever the machine's
// own order: 0x105 gives 05 01 00 00.
Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// Takes the float's bit pattern unchanged: 3.5 is 0x40600000 and becomes 00 00 60 40.
Bytes LeFloat(float f) { return Le32(std::bit_cast<std::uint32_t>(f)); }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Rudder and sail configuration keep the defaults of BoatMessage. There is no height parameter,
// because a position message carries only x and z.
BoatMessage PositionMessage(std::int32_t player, float x, float z, float yaw, float speed, std::uint8_t flags = 0) {
  BoatMessage m;
  m.type = BoatMessage::kPosition;
  m.player = player;
  m.x = x;
  m.z = z;
  m.yaw = yaw;
  m.speed = speed;
  m.flags = flags;
  return m;
}
// An event names no player: it acts on the boat whose network id is in the header. The flag bits
// are 0x01 for fixed speed, 0x02 for capsized and 0x04 for sheets eased.
BoatMessage Event(int type, std::int8_t rudder, std::int8_t config, std::uint8_t flags) {
  BoatMessage m;
  m.type = type;
  m.rudder = rudder;
  m.sailConfig = config;
  m.flags = flags;
  return m;
}
// The kind travels in the value field; aborted matters for type 12, where it turns the kind
// reported to the rules negative.
BoatMessage Penalty(int type, std::int32_t player, std::int32_t kind, bool aborted = false) {
  BoatMessage m;
  m.type = type;
  m.player = player;
  m.value = kind;
  m.aborted = aborted;
  return m;
}

// What a message can change on a boat.
struct BoatState {
  CVect3 position;
  float yaw;
  float speed;
  int rudder;
  int config;
  bool eased;
  bool fixed;
  bool capsized;
  int spinnakerRequested;
  int spinnakerQueued;
  float correctionX;
  float correctionZ;
  float correctionHeading;
  // Part of the comparison so that a dropped message that still noted its stamp counts as a
  // change.
  std::int32_t lastStamp;
  // The floats are compared exactly. A NaN is unequal even to itself, so one that got into a boat
  // makes the comparison fail.
  bool operator==(const BoatState& o) const {
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z && yaw == o.yaw &&
           speed == o.speed && rudder == o.rudder && config == o.config && eased == o.eased && fixed == o.fixed &&
           capsized == o.capsized && spinnakerRequested == o.spinnakerRequested &&
           spinnakerQueued == o.spinnakerQueued && correctionX == o.correctionX && correctionZ == o.correctionZ &&
           correctionHeading == o.correctionHeading && lastStamp == o.lastStamp;
  }
};

// A client session of player kLocal with player kOwner and kStranger: the local player's boat, a
// boat of kOwner and a computer-steered boat of the host, each registered under its network id.
class BoatNetworkTest : public SimulationFixture {
 protected:
  void SetUp() override {
    SimulationFixture::SetUp();
    // The network has to exist before the boats, since NetBoat registers each of them with it.
    network.emplace(SessionRole::kClient, kLocal, std::vector<std::uint32_t>{kOwner, kStranger});
    local = NetBoat(kLocal, kLocalNetId, "local");
    remote = NetBoat(kOwner, kRemoteNetId, "remote");
    computer = NetBoat(kComputer, kComputerNetId, "computer");
    race.player = local;
    // Gives the session a state to hold, so that the position tests can write a latency into it.
    race.session = simulation::RaceLink::SessionState{};
    simulation::Install<simulation::RaceLink>(&race);
    simulation::Install<simulation::RulesLink>(&rules);
  }
  void TearDown() override {
    // The links point at members of this fixture, so they are taken out before those members go
    // away, and before the network and the base fixture are torn down.
    simulation::Install<simulation::RulesLink>(nullptr);
    simulation::Install<simulation::RaceLink>(nullptr);
    network.reset();
    SimulationFixture::TearDown();
  }

  CBateau* NetBoat(std::uint32_t player, std::uint32_t netId, const char* name) {
    CBateau* boat = BoatOnFrame(0.0f, name);
    boat->SetNetPlayerId(static_cast<int>(player));
    // The id asked for must be the id given, because Deliver addresses boats by these constants.
    EXPECT_EQ(network->RegisterNetObject(boat, 0, netId), netId);
    return boat;
  }
  // The message's packet as received from `from` by the object netId, stamped so.
  void Deliver(std::uint32_t from, std::uint32_t netId, const BoatMessage& m, std::uint32_t stamp = 1000) {
    DeliverRaw(from, netId, static_cast<std::uint16_t>(m.type), m.Encode(), stamp);
  }
  // Takes type, payload and size separately, so that a test can send combinations Encode would not
  // produce, such as a size field that disagrees with the bytes.
  void DeliverRaw(std::uint32_t from, std::uint32_t netId, std::uint16_t type, const Bytes& payload,
                  std::uint32_t stamp = 1000, std::uint32_t size = 0) {
    network->Receive(test_support::ObjectMessageBytes(0, from, type, stamp, netId, payload, size), from);
  }
  static BoatState StateOf(CBateau* boat) {
    // The values fill BoatState by position, so their order has to follow the order of its fields.
    return {Position(boat),
            Angles(boat).y,
            boat->GetSpeed(),
            boat->GetRudder(),
            boat->GetSailConfig(),
            boat->AreSheetsEased(),
            boat->HasFixedSpeed(),
            boat->IsCapsized(),
            boat->GetSpinnakerRequested(),
            boat->GetSpinnakerQueued(),
            boat->GetCorrectionX(),
            boat->GetCorrectionZ(),
            boat->GetCorrectionHeading(),
            boat->GetLastPositionTime()};
  }
  // The packets sent so far, then forgotten.
  std::vector<ScriptedNetwork::Sent> TakeSent() { return std::exchange(network->sent, {}); }
  // Reads four bytes low byte first, the reverse of LeFloat. In a position packet x is at 28, z at
  // 32, yaw at 36 and speed at 40, after the 24-byte header and the 4-byte player id. Reading past
  // the end throws through at().
  static float FloatAt(const Bytes& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{bytes.at(at + i)} << (8 * i);
    return std::bit_cast<float>(v);
  }

  // Optional so that it can be built in SetUp, and so that a test can replace it with the session
  // of another machine.
  std::optional<ScriptedNetwork> network;
  RaceDouble race;
  test_support::RulesDouble rules;
  CBateau* local = nullptr;
  CBateau* remote = nullptr;
  CBateau* computer = nullptr;
};

// The 24-byte object header: to, from, type word, time stamp, total size, network id.
Bytes Header(std::uint32_t to, std::uint32_t from, std::uint32_t type, std::uint32_t time, std::uint32_t total,
             std::uint32_t netId) {
  // The message type fills the low half of its word, so for these small types the byte at offset 8
  // of a packet is the type itself; several tests read it there.
  return Join({Le32(to), Le32(from), Le32(0x02010000u | type), Le32(time), Le32(total), Le32(netId)});
}

TEST_F(BoatNetworkTest, EveryMessageGoesOutFieldByFieldWithZeroPadding) {
  // Four different bytes, so that a wrong byte order in the stamp would show: it travels as 04 03
  // 02 01.
  network->netTime = 0x01020304;
  // The height of 1 appears nowhere in the expected position payload. The other values are exact
  // in binary, so their bytes can be compared one by one.
  FrameOf(local)->SetPosition(CVect3(3.5f, 1.0f, -2.25f), framework::kParentFrame, false);
  FrameOf(local)->SetAngles(0.0f, 7.5f, 0.0f, -1, false);
  local->SetSpeed(6.5f);
  local->SetSailConfig(CBateau::kConfigSpinnaker);
  local->SetSheetsEased(true);
  local->SetCapsized(true, true);
  // Drops whatever the setters above have sent, so that the emptiness check below speaks only of
  // the two calls made while no boat is the player's.
  network->sent.clear();
  // Rudder -10 travels as 0xF6; flags: capsized and sheets eased.
  race.player = nullptr;
  // As a signed byte -10 is 256 - 10 = 246, which is 0xF6.
  local->SetRudder(-10, false);
  local->SetSpinnakerManoeuvre(CBateau::kSpiHoist);
  race.player = local;
  ASSERT_TRUE(network->sent.empty()) << "only the local player's boat sends its events";
  const Bytes player = Le32(kLocal);
  struct Case {
    int type;
    // Extra input for the penalty types: the kind, with 0x8000 added for an aborted turn. 3 |
    // 0x8000 goes out as an aborted byte of 1, three zero bytes and the kind 3. The other types
    // are sent with 0 and take their content from the boat.
    std::intptr_t value;
    Bytes payload;
  };
  // Types 5, 6, 8, 9 and 10 share one 3-byte layout of rudder, sail configuration and flags. Type
  // 14 has 4 + 4 x 4 + 2 bytes and two of padding, 24 in all, and leaves the sail configuration
  // out.
  const Case cases[] = {
      {5, 0, {0xF6, 0x02, 0x06}},
      {6, 0, {0xF6, 0x02, 0x06}},
      {7, 0, Le32(CBateau::kSpiHoist)},
      {8, 0, {0xF6, 0x02, 0x06}},
      {9, 0, {0xF6, 0x02, 0x06}},
      {10, 0, {0xF6, 0x02, 0x06}},
      {11, 3, Join({player, Le32(3)})},
      {12, 2, Join({player, {0, 0, 0, 0}, Le32(2)})},
      {12, 3 | 0x8000, Join({player, {1, 0, 0, 0}, Le32(3)})},
      {13, -7, Join({player, Le32(0xFFFFFFF9u)})},
      {14, 0, Join({player, LeFloat(3.5f), LeFloat(-2.25f), LeFloat(7.5f), LeFloat(6.5f), {0xF6, 0x06, 0, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    EXPECT_EQ(local->SendNetMessage(CDPlayEngine::kToHost, c.type, c.value), 0);
    const std::vector<ScriptedNetwork::Sent> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The size field counts the header too: 27 for a 3-byte event, 48 for a position.
    const std::uint32_t total = static_cast<std::uint32_t>(24 + c.payload.size());
    // kToHost is a request, not an id: both the delivery and the header's first word must carry
    // the host's real player id.
    EXPECT_EQ(sent[0].to, kHost);
    EXPECT_EQ(
        sent[0].bytes,
        Join({Header(kHost, kLocal, static_cast<std::uint32_t>(c.type), 0x01020304, total, kLocalNetId), c.payload}));
  }
  // A position message is 24 + 24 bytes ending in two zero bytes; the type word of 14 is 0x0201000E.
  local->SendNetMessage(CDPlayEngine::kToAll, 14, 0);
  const Bytes position = TakeSent().at(0).bytes;
  ASSERT_EQ(position.size(), 48u);
  EXPECT_EQ(Bytes(position.begin() + 8, position.begin() + 12), (Bytes{0x0E, 0x00, 0x01, 0x02}));
  EXPECT_EQ(Bytes(position.end() - 2, position.end()), (Bytes{0, 0}));
}

TEST_F(BoatNetworkTest, WhatSendsNothingAndWhatGoesToTheGameObjectsState) {
  // Another type is the game object's 16-byte state message.
  local->SendNetMessage(CDPlayEngine::kToAll, 4, 0);
  const std::vector<ScriptedNetwork::Sent> state = TakeSent();
  ASSERT_EQ(state.size(), 1u);
  // The 24-byte header and the 16-byte state.
  EXPECT_EQ(state[0].bytes.size(), 40u);
  // A boat without a network id, or one without a frame asked for its position, sends nothing.
  CBateau* unregistered = BoatOnFrame(0.0f, "unregistered");
  unregistered->SendNetMessage(CDPlayEngine::kToAll, 5, 0);
  NodRef<CBateau> frameless = NodRef<CBateau>::Adopt(new CBateau());
  // Registered on purpose, so that the missing frame is the one reason left for the position not
  // to go out.
  ASSERT_EQ(network->RegisterNetObject(frameless.Get(), 0, 20), 20u);
  frameless->SendNetMessage(CDPlayEngine::kToAll, 14, 0);
  EXPECT_TRUE(TakeSent().empty());
  frameless->SendNetMessage(CDPlayEngine::kToAll, 11, 2);
  EXPECT_EQ(TakeSent().size(), 1u) << "a penalty needs no frame";
}

TEST_F(BoatNetworkTest, TheLocalPlayersCommandsGoOutAsEventsThatACopyOfTheBoatFollows) {
  // Each setter sends one event at once: 5 for the rudder, 8 for the sheets, 9 for the fixed speed
  // and 7 for the spinnaker. The types checked below follow the order of these calls.
  local->SetRudder(-12, false);
  local->SetSheetsEased(true);
  local->SetFixedSpeed(true);
  local->SetSpinnakerManoeuvre(CBateau::kSpiPrepare);
  local->SetRudder(8, false);
  // Taken out now, because the emplace further down destroys the network that recorded them.
  std::vector<ScriptedNetwork::Sent> sent = TakeSent();
  std::vector<int> types;
  for (const ScriptedNetwork::Sent& s : sent) {
    EXPECT_EQ(s.to, CDPlayEngine::kToAll);
    types.push_back(s.bytes.at(8));
  }
  EXPECT_EQ(types, (std::vector<int>{5, 8, 9, 7, 5}));

  // The same packets on another player's machine, where they reach the copy of this boat.
  network.emplace(SessionRole::kClient, kOwner, std::vector<std::uint32_t>{kLocal});
  CBateau* copy = BoatOnFrame(0.0f, "copy");
  copy->SetNetPlayerId(static_cast<int>(kLocal));
  // The copy needs the network id of the original, since the packets are replayed unchanged and
  // find their boat by it.
  ASSERT_EQ(network->RegisterNetObject(copy, 0, kLocalNetId), kLocalNetId);
  // Makes the copy a boat other than the local player's; a local boat would take nothing but the
  // capsize from these events.
  race.player = remote;
  for (ScriptedNetwork::Sent& s : sent) network->Receive(s.bytes, kLocal);
  // The packets arrive in the order sent, so the last rudder, 8, replaces the earlier -12.
  EXPECT_EQ(copy->GetRudder(), 8);
  EXPECT_TRUE(copy->AreSheetsEased());
  EXPECT_TRUE(copy->HasFixedSpeed());
  EXPECT_EQ(copy->GetSpinnakerRequested(), CBateau::kSpiPrepare);
  EXPECT_TRUE(TakeSent().empty()) << "a copy sends no events of its own";
}

struct EventCase {
  const char* name;
  bool toLocal;
  std::uint32_t from;
  bool applied;
  // Kept apart from applied because the host can capsize the local boat while the rest of the
  // event is ignored there.
  bool capsized;
};

class BoatEventTest : public BoatNetworkTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(BoatEventTest, ARudderEventFromTheOwnerOrTheHostSetsTheBoatAndOnTheLocalBoatOnlyItsCapsize) {
  const EventCase c = GetParam();
  CBateau* boat = c.toLocal ? local : remote;
  const BoatState before = StateOf(boat);
  // 0x06 is capsized and sheets eased, so an applied event differs from a fresh boat in rudder,
  // configuration and both flags.
  Deliver(c.from, c.toLocal ? kLocalNetId : kRemoteNetId, Event(BoatMessage::kRudderEvent, -30, 2, 0x06));
  EXPECT_EQ(boat->IsCapsized(), c.capsized);
  if (c.applied) {
    EXPECT_EQ(boat->GetRudder(), -30);
    EXPECT_NEAR(boat->GetTurnRadius(), -31.67f, 0.01f);
    EXPECT_EQ(boat->GetSailConfig(), CBateau::kConfigSpinnaker) << "the spinnaker polar";
    EXPECT_TRUE(boat->AreSheetsEased());
  } else {
    // Starts from the state before the message and changes the capsize alone, so any other field
    // that moved fails the comparison.
    BoatState expected = before;
    expected.capsized = c.capsized;
    EXPECT_TRUE(StateOf(boat) == expected);
    // Checked separately because BoatState does not hold the radius; 60000 is its value on a boat
    // whose rudder was not touched.
    EXPECT_FLOAT_EQ(boat->GetTurnRadius(), 60000.0f);
  }
  // Applying an event must not send one, or two machines could pass it back and forth.
  EXPECT_TRUE(TakeSent().empty());
}

INSTANTIATE_TEST_SUITE_P(Senders, BoatEventTest,
                         ::testing::Values(EventCase{"FromTheOwner", false, kOwner, true, true},
                                           EventCase{"FromTheHost", false, kHost, true, true},
                                           EventCase{"FromAnotherPlayer", false, kStranger, false, false},
                                           EventCase{"ToTheLocalBoatFromTheHost", true, kHost, false, true},
                                           EventCase{"ToTheLocalBoatFromAnotherPlayer", true, kOwner, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoatNetworkTest, EveryEventTypeAndTheSpinnakerEventApplyToACopy) {
  // Type 5 is covered by the sender cases, and 7 has a payload of its own, tested below. The type
  // number doubles as the rudder, so each pass expects a different value.
  for (const int type : {6, 8, 9, 10}) {
    SCOPED_TRACE(type);
    Deliver(kOwner, kRemoteNetId, Event(type, static_cast<std::int8_t>(type), 2, 0x01));
    EXPECT_EQ(remote->GetRudder(), type);
    EXPECT_TRUE(remote->HasFixedSpeed());
    // The flag is a state and not a toggle, so a cleared bit ends the fixed speed. This event has
    // the same stamp as the one before and still applies: events are not held to stamp order as
    // positions are.
    Deliver(kOwner, kRemoteNetId, Event(type, 0, 1, 0x00));
    EXPECT_FALSE(remote->HasFixedSpeed());
  }
  BoatMessage spinnaker;
  spinnaker.type = BoatMessage::kSpinnakerEvent;
  spinnaker.value = CBateau::kSpiPrepare;
  // Prepare is taken up at once and shows as requested; the hoist that follows has to wait and
  // shows in the queue.
  Deliver(kOwner, kRemoteNetId, spinnaker);
  EXPECT_EQ(remote->GetSpinnakerRequested(), CBateau::kSpiPrepare);
  spinnaker.value = CBateau::kSpiHoist;
  Deliver(kOwner, kRemoteNetId, spinnaker);
  EXPECT_EQ(remote->GetSpinnakerQueued(), CBateau::kSpiHoist) << "not allowed yet: queued";
}

// A position 3 m or 2 m off in x, 1000 ms old at 2 kn (so 2 m sailed: 1.9 x 4 = 7.6 against 9
// or 4), on the remote boat from its owner or on the local boat from the host, less the latency.
struct PositionCase {
  const char* name;
  bool toLocal;
  float offset;
  // Taken off the age. With 400 ms the position is 600 ms old, so 1.2 m sailed: 1.9 x 1.44 = 2.7
  // against 4, and the 2 m that were blended without latency now snap.
  int latency;
  // What happens depends on the distance and on whose boat it is. Within the limit either boat
  // blends; past it a remote boat is moved, while the local boat stays where it is and sends its
  // own position.
  enum Outcome { kSnap, kAnswer, kBlend } outcome;
};

class BoatPositionTest : public BoatNetworkTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(BoatPositionTest, APositionIsBlendedInOrSnappedToOrAnsweredByTheLocalBoat) {
  const PositionCase c = GetParam();
  race.session->latency = c.latency;
  CBateau* boat = c.toLocal ? local : remote;
  FrameOf(boat)->SetPosition(CVect3(10.0f, 0.5f, 20.0f), framework::kParentFrame, false);
  FrameOf(boat)->SetAngles(0.0f, 0.25f, 0.0f, -1, false);
  // Different from the 2 in the message, so that the check below proves the speed was taken.
  boat->SetSpeed(5.0f);
  // The message must name the player of the boat it is about: the owner speaks for the remote boat
  // and the host for the local one.
  const std::uint32_t player = c.toLocal ? kLocal : kOwner;
  const std::uint32_t from = c.toLocal ? kHost : kOwner;
  Deliver(from, c.toLocal ? kLocalNetId : kRemoteNetId,
          PositionMessage(static_cast<std::int32_t>(player), 10.0f + c.offset, 20.0f, 0.5f, 2.0f), 1000);
  EXPECT_EQ(boat->GetLastPositionTime(), 1000);
  EXPECT_EQ(boat->GetSpeed(), 2.0f) << "the speed is taken in every case";
  const std::vector<ScriptedNetwork::Sent> sent = TakeSent();
  switch (c.outcome) {
    case PositionCase::kSnap:
      // The height stays at 0.5, since the message says nothing about it.
      ExpectNear(Position(boat), CVect3(10.0f + c.offset, 0.5f, 20.0f));
      EXPECT_FLOAT_EQ(Angles(boat).y, 0.5f);
      // After a snap nothing is left to blend in; a correction kept here would push the boat past
      // the place it was just given.
      EXPECT_EQ(boat->GetCorrectionX(), 0.0f);
      EXPECT_TRUE(sent.empty());
      break;
    case PositionCase::kAnswer: {
      ExpectNear(Position(boat), CVect3(10.0f, 0.5f, 20.0f));
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].to, kHost);
      const Bytes& bytes = sent[0].bytes;
      ASSERT_EQ(bytes.size(), 48u);
      EXPECT_EQ(bytes[8], 14);
      // The answer carries the boat's position from before the message, not the one received.
      EXPECT_EQ(FloatAt(bytes, 28), 10.0f) << "its own x";
      EXPECT_EQ(FloatAt(bytes, 36), 0.25f) << "its own yaw";
      break;
    }
    case PositionCase::kBlend:
      ExpectNear(Position(boat), CVect3(10.0f, 0.5f, 20.0f));
      // Delivery moves nothing yet: the differences, c.offset in x and 0.5 - 0.25 = 0.25 in
      // heading, are stored for StepPhysics to work off.
      EXPECT_FLOAT_EQ(boat->GetCorrectionX(), c.offset);
      EXPECT_FLOAT_EQ(boat->GetCorrectionHeading(), 0.25f);
      EXPECT_TRUE(sent.empty());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BoatPositionTest,
    ::testing::Values(PositionCase{"ThreeMetresSnapARemoteBoat", false, 3.0f, 0, PositionCase::kSnap},
                      PositionCase{"ThreeMetresOnTheLocalBoatAreAnswered", true, 3.0f, 0, PositionCase::kAnswer},
                      PositionCase{"TwoMetresAreBlended", false, 2.0f, 0, PositionCase::kBlend},
                      PositionCase{"TwoMetresOnTheLocalBoatAreBlended", true, 2.0f, 0, PositionCase::kBlend},
                      PositionCase{"TheLatencyShortensTheAge", false, 2.0f, 400, PositionCase::kSnap}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoatNetworkTest, ABlendedCorrectionIsTakenInAtAQuarterPerSecondOfWhatRemains) {
  // The 2 m at speed 2 repeat the case that blends above, so the boat has a correction to take in
  // and has not moved.
  Deliver(kOwner, kRemoteNetId, PositionMessage(static_cast<std::int32_t>(kOwner), 2.0f, 0.0f, 0.0f, 2.0f), 1000);
  ASSERT_FLOAT_EQ(remote->GetCorrectionX(), 2.0f);
  FrameTime(20);
  // No wind: no leeway, and the rudder centred: the boat itself moves only along z.
  for (int i = 0; i < 50; ++i) remote->StepPhysics(0.0f, 0.0f);
  // Each 20 ms step takes 0.25 x 0.02 = 0.005 of what remains, so after 50 steps 0.995^50 = 0.778
  // of it is left: about 1.557 m to go and 0.443 m done.
  const float left = 2.0f * std::pow(1.0f - 0.25f * 0.02f, 50.0f);
  EXPECT_NEAR(remote->GetCorrectionX(), left, 1e-4f);
  // What leaves the correction arrives in the position, so the two add up to 2 m.
  EXPECT_NEAR(Position(remote).x, 2.0f - left, 1e-4f);
}

TEST_F(BoatNetworkTest, TheHeadingIsCorrectedTheShorterWayRound) {
  // 6.2331853 is a full turn less 0.05, so the plain difference from 0.05 would be about 6.18;
  // through zero it is -0.1.
  FrameOf(remote)->SetAngles(0.0f, 0.05f, 0.0f, -1, false);
  Deliver(kOwner, kRemoteNetId, PositionMessage(static_cast<std::int32_t>(kOwner), 0.0f, 0.0f, 6.2331853f, 2.0f), 1000);
  EXPECT_NEAR(remote->GetCorrectionHeading(), -0.1f, 1e-5f);
  // The frame's angle is now more than one full turn, 12.516, so taking off a single turn would
  // not be enough: the plain difference is about -12.47 and the result has to be +0.1.
  FrameOf(remote)->SetAngles(0.0f, 6.2331853f + 6.2831855f, 0.0f, -1, false);
  // The stamp must be later than the 1000 above, or the position would be dropped as old.
  Deliver(kOwner, kRemoteNetId, PositionMessage(static_cast<std::int32_t>(kOwner), 0.0f, 0.0f, 0.05f, 2.0f), 2000);
  EXPECT_NEAR(remote->GetCorrectionHeading(), 0.1f, 1e-4f);
}

TEST_F(BoatNetworkTest, PositionsApplyInStampOrderAcrossTheWrap) {
  // A stamp is newer when its signed 32-bit distance from the last one noted is positive. After
  // 1000, 0xFFFFFF00 lies behind and is dropped; after 0x7FFFFFFF the same stamp is ahead and
  // applies. 0x10 then comes 272 ms later across the wrap, and 0xFFFFFFF0 is 32 ms before it. An
  // equal stamp is dropped too.
  struct Step {
    std::uint32_t stamp;
    bool applied;
  };
  // At speed 0 every applied position snaps the boat there.
  const Step steps[] = {{1000, true},        {1000, false},       {999, false},        {0xFFFFFF00u, false},
                        {0x7FFFFFFFu, true}, {0xFFFFFF00u, true}, {0x00000010u, true}, {0xFFFFFFF0u, false}};
  float x = 0.0f;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.stamp);
    const float before = Position(remote).x;
    // x grows even when the message is to be dropped, so each one names a new place and a wrongly
    // applied one would show.
    Deliver(kOwner, kRemoteNetId, PositionMessage(static_cast<std::int32_t>(kOwner), x += 1.0f, 0.0f, 0.0f, 0.0f),
            s.stamp);
    EXPECT_EQ(Position(remote).x, s.applied ? x : before);
  }
  // The dropped 0xFFFFFFF0 has not replaced the last stamp that applied.
  EXPECT_EQ(remote->GetLastPositionTime(), 0x10);
}

TEST_F(BoatNetworkTest, APositionFlagsItsBoatAndIsNotedEvenForAPlayerWithoutABoat) {
  // 0x07 sets all three flags; a boat that is not the local player's takes them all.
  Deliver(kHost, kComputerNetId, PositionMessage(kComputer, 0.0f, 0.0f, 0.0f, 0.0f, 0x07), 500);
  EXPECT_TRUE(computer->IsCapsized());
  EXPECT_TRUE(computer->AreSheetsEased());
  EXPECT_TRUE(computer->HasFixedSpeed());
  Deliver(kHost, kLocalNetId, PositionMessage(static_cast<std::int32_t>(kLocal), 0.0f, 0.0f, 0.0f, 0.0f, 0x07), 500);
  EXPECT_TRUE(local->IsCapsized()) << "the local boat takes only the capsize";
  EXPECT_FALSE(local->AreSheetsEased());
  EXPECT_FALSE(local->HasFixedSpeed());
  // The host may speak of any player: one without a boat leaves the stamp noted and nothing else.
  const BoatState before = StateOf(computer);
  // The packet is addressed to the computer's boat but speaks of player 42. The stamp is noted on
  // the boat addressed, and the place 9, 9 must not be given to it.
  Deliver(kHost, kComputerNetId, PositionMessage(42, 9.0f, 9.0f, 0.0f, 0.0f), 600);
  EXPECT_EQ(computer->GetLastPositionTime(), 600);
  BoatState expected = before;
  expected.lastStamp = 600;
  EXPECT_TRUE(StateOf(computer) == expected);
}

TEST_F(BoatNetworkTest, ALocalBoatThatBroachesAnswersEveryPositionWithItsOwn) {
  std::vector<float> angles;
  for (int degree = 0; degree <= 360; degree += 10) angles.push_back(static_cast<float>(degree) * kPi / 180.0f);
  // One wind speed and the same 8 at every angle, so the polar gives the boat its speed whatever
  // its course.
  local->AddPolar(MakePolar(CBateau::kConfigSpinnaker, {12.0f}, angles, [](float, float) { return 8.0f; }).Get());
  local->SetSailConfig(CBateau::kConfigSpinnaker);
  // With a threshold of 0 and a factor of 1 a slight heel is enough to start the broach.
  local->SetBroachThreshold(0.0f);
  local->SetBroachFactor(1.0f);
  FrameTime(20);
  // A beam wind heels the boat; past the threshold the spinnaker broaches it.
  for (int i = 0; i < 50; ++i) local->StepPhysics(kPi / 2.0f, 20.0f);
  // The rest of the test means something only while a broach is under way, so it stops here if
  // there is none.
  ASSERT_GT(std::fabs(local->GetBroachYaw()), 0.006f);
  // Clears what the steps may have sent, leaving the answer as the only packet to count.
  TakeSent();
  // The boat is handed its own place and heading, so distance cannot be the reason for the answer;
  // the broach is.
  const CVect3 at = Position(local);
  local->ApplyNetCorrection(at.x, at.z, Angles(local).y, 2.0f, 0, 100, true);
  const std::vector<ScriptedNetwork::Sent> sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, kHost);
  EXPECT_EQ(sent[0].bytes[8], 14);
  EXPECT_EQ(local->GetCorrectionX(), 0.0f) << "the received position is ignored";
}

TEST_F(BoatNetworkTest, PenaltyMessagesReachTheRulesForThePlayersBoatsOtherThanTheLocalOne) {
  // A penalty names a player and not a boat, so with two boats of kOwner each message has to reach
  // both, in the order they were registered.
  CBateau* second = NetBoat(kOwner, 5, "second");
  struct Case {
    const char* name;
    std::uint32_t from;
    // The boat the packet is addressed to, which need not belong to the player named in the
    // message.
    std::uint32_t via;
    BoatMessage message;
    std::vector<std::pair<CObjQRN*, int>> penalties;
    std::vector<std::pair<CObjQRN*, int>> turns;
  };
  const std::int32_t owner = static_cast<std::int32_t>(kOwner);
  // Kinds 1 to 3 pass and 4 is refused; an aborted turn of kind 2 arrives as -2. The owner may
  // speak only of his own boats, while the host may speak of the computer's. What the host says of
  // the local boat does not reach the rules, and neither does type 13.
  const Case cases[] = {
      {"a turn penalty from the owner", kOwner, kRemoteNetId, Penalty(11, owner, 2), {{remote, 2}, {second, 2}}, {}},
      {"a start-line penalty", kOwner, kRemoteNetId, Penalty(11, owner, 1), {{remote, 1}, {second, 1}}, {}},
      {"a kind that does not exist", kOwner, kRemoteNetId, Penalty(11, owner, 4), {}, {}},
      {"a turn begun", kOwner, kRemoteNetId, Penalty(12, owner, 3), {}, {{remote, 3}, {second, 3}}},
      {"a turn aborted", kOwner, kRemoteNetId, Penalty(12, owner, 2, true), {}, {{remote, -2}, {second, -2}}},
      {"the host's computer boat", kHost, kComputerNetId, Penalty(11, kComputer, 3), {{computer, 3}}, {}},
      {"the host about the local boat",
       kHost,
       kComputerNetId,
       Penalty(11, static_cast<std::int32_t>(kLocal), 2),
       {},
       {}},
      {"about another player's boat", kOwner, kRemoteNetId, Penalty(11, kComputer, 2), {}, {}},
      {"a turn of another player's boat", kOwner, kRemoteNetId, Penalty(12, kComputer, 2), {}, {}},
      {"from a player not the owner", kStranger, kRemoteNetId, Penalty(11, owner, 2), {}, {}},
      {"value 13", kOwner, kRemoteNetId, Penalty(13, owner, 2), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The double keeps adding to its lists, so they are emptied before each case.
    rules.remotePenalties.clear();
    rules.remoteTurns.clear();
    Deliver(c.from, c.via, c.message);
    EXPECT_EQ(rules.remotePenalties, c.penalties);
    EXPECT_EQ(rules.remoteTurns, c.turns);
  }
}

// Each is dropped: the boat is as it was and the rules hear nothing.
TEST_F(BoatNetworkTest, MalformedAndForgedMessagesAreDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::int32_t owner = static_cast<std::int32_t>(kOwner);
  // Sound payloads whose effect would be plain to see if applied. The cases below cut, lengthen or
  // misaddress them, so each has one reason to be dropped.
  const Bytes event = Event(5, -30, 2, 0x06).Encode();
  const Bytes position = PositionMessage(owner, 3.0f, 0.0f, 0.0f, 2.0f, 0x06).Encode();
  const Bytes penalty = Penalty(12, owner, 2).Encode();
  struct Case {
    const char* name;
    std::uint32_t from;
    std::uint16_t type;
    Bytes payload;
    // Left at 0 except where the size field itself is wrong: 23 is less than a header, and 28
    // claims one byte more than the 24 + 3 of the event.
    std::uint32_t size = 0;
  };
  // The lengths must match exactly, so one byte too many is refused like one too few. The first 8
  // bytes of the penalty turn hold the player and the aborted flag but no kind.
  const Case cases[] = {
      {"a packet under 24 bytes", kOwner, 5, {}, 23},
      {"an event of 2 bytes", kOwner, 5, Bytes(event.begin(), event.end() - 1)},
      {"an event of 4 bytes", kOwner, 8, Join({event, {0}})},
      {"a spinnaker event of 3 bytes", kOwner, 7, {0, 0, 0}},
      {"a position of 23 bytes", kOwner, 14, Bytes(position.begin(), position.end() - 1)},
      {"a position of 25 bytes", kOwner, 14, Join({position, {0}})},
      {"a penalty turn of 8 bytes", kOwner, 12, Bytes(penalty.begin(), penalty.begin() + 8)},
      {"a size field past the bytes", kOwner, 5, event, 28},
      {"heading +inf", kOwner, 14, PositionMessage(owner, 3.0f, 0.0f, inf, 2.0f, 0x06).Encode()},
      {"x NaN", kOwner, 14, PositionMessage(owner, nan, 0.0f, 0.0f, 2.0f, 0x06).Encode()},
      {"speed -inf", kOwner, 14, PositionMessage(owner, 3.0f, 0.0f, 0.0f, -inf, 0x06).Encode()},
      {"z +inf", kOwner, 14, PositionMessage(owner, 3.0f, inf, 0.0f, 2.0f, 0x06).Encode()},
      {"a position of another player's boat", kOwner, 14,
       PositionMessage(static_cast<std::int32_t>(kLocal), 3.0f, 0.0f, 0.0f, 2.0f, 0x06).Encode()},
      {"an event from a player not the owner", kStranger, 5, event},
      {"a position from a player not the owner", kStranger, 14, position},
      {"a state message from a player not the owner", kStranger, 4, Bytes(16, 0x40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken afresh for each case, so that one message wrongly applied does not make the later
    // cases fail as well.
    const BoatState remoteBefore = StateOf(remote);
    const BoatState localBefore = StateOf(local);
    DeliverRaw(c.from, kRemoteNetId, c.type, c.payload, 1000, c.size);
    EXPECT_TRUE(StateOf(remote) == remoteBefore);
    EXPECT_TRUE(StateOf(local) == localBefore);
    EXPECT_TRUE(rules.remotePenalties.empty());
    EXPECT_TRUE(rules.remoteTurns.empty());
    // A dropped message is not answered either.
    EXPECT_TRUE(TakeSent().empty());
  }
  // A dropped position has not noted its stamp: a sound one with the same stamp applies.
  Deliver(kOwner, kRemoteNetId, PositionMessage(owner, 3.0f, 0.0f, 0.0f, 0.0f), 1000);
  EXPECT_EQ(Position(remote).x, 3.0f);
}

TEST_F(BoatNetworkTest, TheSessionsBoatStateRecordSetsARemoteBoatAndOnlyCapsizesAndPlacesTheLocalOne) {
  CBateau::NetState record;
  record.x = 5.0f;
  record.z = -4.0f;
  record.heading = 1.0f;
  record.speed = 3.0f;
  record.rudder = 12;
  record.spinnaker = CBateau::kSpiPrepare;
  // All three flags are set, so what the local boat leaves out can be told from what the remote
  // one takes.
  record.flags = 0x07;
  // The place is about 6.4 m from the origin, too far to blend, so the remote boat is moved there
  // without being forced.
  EXPECT_TRUE(remote->ApplyNetState(record, 500, false));
  EXPECT_TRUE(remote->AreSheetsEased());
  EXPECT_TRUE(remote->HasFixedSpeed());
  EXPECT_TRUE(remote->IsCapsized());
  EXPECT_EQ(remote->GetSpinnakerRequested(), CBateau::kSpiPrepare);
  ExpectNear(Position(remote), CVect3(5.0f, 0.0f, -4.0f));
  EXPECT_FLOAT_EQ(Angles(remote).y, 1.0f);

  // The same record on the local boat takes effect only in the capsize: the other flags and the
  // spinnaker stay with the player's own commands.
  EXPECT_TRUE(local->ApplyNetState(record, 500, false));
  EXPECT_TRUE(local->IsCapsized());
  EXPECT_FALSE(local->AreSheetsEased());
  EXPECT_FALSE(local->HasFixedSpeed());
  EXPECT_EQ(local->GetSpinnakerRequested(), CBateau::kSpiNone);
  ExpectNear(Position(local), CVect3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(TakeSent().size(), 1u) << "too far without force: the local boat answers";
  EXPECT_TRUE(local->ApplyNetState(record, 500, true));
  // Forced, as before the start: placed.
  ExpectNear(Position(local), CVect3(5.0f, 0.0f, -4.0f));

  record.heading = std::numeric_limits<float>::infinity();
  // The capsize bit alone, so that a record applied in part before its heading was refused would
  // show. Force does not get a non-finite value through.
  record.flags = 0x02;
  EXPECT_FALSE(computer->ApplyNetState(record, 500, true));
  EXPECT_FALSE(computer->IsCapsized());
  NodRef<CBateau> frameless = NodRef<CBateau>::Adopt(new CBateau());
  // Finite again, so that the refusal comes from the missing frame.
  record.heading = 1.0f;
  EXPECT_FALSE(frameless->ApplyNetState(record, 500, true));
}

TEST_F(BoatNetworkTest, TheBoatsOfAPlayerAreFoundInRegistryOrder) {
  EXPECT_EQ(CBateau::FindNetBoat(static_cast<int>(kOwner)), remote);
  EXPECT_EQ(CBateau::FindNetBoat(kComputer), computer);
  // A player without a boat gives null, so a caller has to check the result.
  EXPECT_EQ(CBateau::FindNetBoat(77), nullptr);
  remote->SetCapsized(true, true);
  remote->SetFixedSpeed(true);
  // 0x02 for capsized and 0x01 for the fixed speed; the sheets were not eased, so 0x04 is absent.
  EXPECT_EQ(remote->GetNetFlags(), 0x03);
}

}  // namespace
}  // namespace simulation_test

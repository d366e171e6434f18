// The race session's network messages on a scripted session: the bytes it sends, the join
// handshake on the host and on a joining player, the clock alignment and latency, the boats of
// the other machines and their states, a player or the host leaving, and the messages it drops (senders,
// sizes, phases, paths, non-finite values, everything another player forges).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine3d/scene/CRepere.h"
#include "framework/objects/CObjBhv.h"
#include "race/network/SessionMessage.h"
#include "race/tests/ForgedMessages.h"
#include "race/tests/SessionNetFixture.h"
#include "simulation/boat/detail/BoatMessage.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"
#include "tests/support/CourseOnFrame.h"
#include "tests/support/LogCapture.h"

namespace session_net_test {
namespace {

using namespace race::net;
using framework::CVect3;
using simulation::detail::BoatMessage;

// Lowest byte first, whatever the byte order of the machine the test runs on: 0x0201000A gives 0A
// 00 01 02. The expected packets below are built from these words rather than from the session's
// own encoders, so a fault shared by encoder and decoder cannot hide in them.
Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// The float's bit pattern is sent, not its value converted to an integer: 1.5f is 0x3FC00000 and
// gives 00 00 C0 3F.
Bytes LeFloat(float f) { return Le32(std::bit_cast<std::uint32_t>(f)); }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The span points into the initializer list's own array, which lives only until the end of the
// calling expression. That is enough here because the encoded bytes are returned by value.
Bytes List(std::initializer_list<BoatRecord> records) {
  return Encode(std::span<const BoatRecord>(records.begin(), records.size()));
}
Bytes States(std::initializer_list<BoatStateRecord> records) {
  return Encode(std::span<const BoatStateRecord>(records.begin(), records.size()));
}
CRepere* FrameOf(CBateau* boat) { return boat->GetBoatFrame(); }
// Relative to the parent frame, which for a boat from the maker is the world, so these are the
// coordinates that the boat state records carry.
CVect3 PositionOf(CBateau* boat) {
  CVect3 p;
  FrameOf(boat)->GetPosition(&p, framework::kParentFrame);
  return p;
}
// Height, pitch and roll are put to zero, so that only x, z and the heading, which are the placing
// fields of a boat state record, differ between boats.
void Place(CBateau* boat, float x, float z, float heading) {
  FrameOf(boat)->SetPosition(CVect3(x, 0.0f, z), framework::kParentFrame, false);
  FrameOf(boat)->SetAngles(0.0f, heading, 0.0f, -1, false);
}
// The decoded result is dereferenced without a test, so pass only a packet already picked out as
// an RMSG_ACK, for example through OfType.
AckMessage DecodedAck(const ScriptedGameEngine::Sent& sent) { return *DecodeAck(sent.Payload()); }

// Adds short cuts to the phases of a session. JoinClient and ThroughWeather bring a joining player
// to two points of its handshake, OpenHost sets up a host with a boat, and Close lets one test run
// several sessions in turn. They start from a fixture with no session open.
class SessionNetworkTest : public SessionNetFixture {
 protected:
  // A joined player: its own boat (network id 3) and the host's computer-steered boat 10.
  CBateau* JoinClient() {
    // The player's boat must exist before the list arrives: the record for kClient then gives that
    // boat network id 3 instead of asking the maker for one. Only the record for 10 makes a new
    // boat.
    Open(SessionRole::kClient);
    CBateau* own = PlayerBoat();
    Deliver(RMSG_BOAT_LIST, kHost, List({{kClient, 3, 0, 6}, {10, 10, 1, 16}}));
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // cannot stand in a function that returns the boat.
    EXPECT_TRUE(session->IsJoined());
    // Drops the acknowledgement of the boat list, so that a test sees only what was sent after the
    // join.
    network->sent.clear();
    return own;
  }
  // A joined player at the end of its handshake (its last acknowledgement 13).
  void ThroughWeather() {
    // An empty weather message, with no wind shifts, is enough to move the handshake on. After it
    // a start from the host is in turn, which it is not straight after the boat list.
    Deliver(RMSG_WEATHER, kHost, Encode(WeatherMessage{}));
    ASSERT_EQ(session->GetLastAckSent(), RMSG_WEATHER);
    network->sent.clear();
  }
  // The host with its player's boat (player 1, network id 1, country 6).
  CBateau* OpenHost() {
    Open(SessionRole::kHost);
    CBateau* own = PlayerBoat();
    // The boat gets its owner and network id by hand, as no handshake does it for the host. With
    // id 0 held by the session and id 1 by this boat, the next free id is 2, which the joining
    // player's boat is expected to get.
    own->SetNetPlayerId(static_cast<int>(kHost));
    own->SetCountry(-1, 6);
    network->RegisterNetObject(own, 0, 1);
    return own;
  }
  // Back to no session and no boats.
  void Close() {
    // The same order as in TearDown: the session goes before the network engine it is registered
    // with, and the frames before the boat list is cleared. The clock, the opened pages, the
    // engine's counts and the rules double keep their state, so a test that opens a second session
    // must reset those it reads.
    session.Reset();
    network.reset();
    world->RemoveAllChildFrames();
    CBateau::ClearBoats();
    boats.kinds.clear();
    overlay.raceMessages.clear();
    raceLink.player = nullptr;
  }
};

// Checks the whole packet byte by byte, so a change in field order, width or flag bits shows up
// here even when encoder and decoder still agree with each other.
TEST_F(SessionNetworkTest, BoatStatesOfThreeBoatsGoOutAtOnceFieldByField) {
  OpenHost();
  CBateau* computer = boats.MakeBoat();
  CBateau* client = boats.MakeBoat();
  computer->SetNetPlayerId(10);
  client->SetNetPlayerId(static_cast<int>(kClient));
  Place(CBateau::FindNetBoat(static_cast<int>(kHost)), 1.5f, -2.0f, 0.25f);
  Place(computer, 100.0f, 200.0f, 3.0f);
  Place(client, -7.0f, 8.0f, 6.0f);
  // These settings each reach the record in their own way: rudder -10 becomes the signed byte
  // 0xF6, fixed speed and eased sheets together give flags 0x05, and the client's capsize gives
  // 0x02.
  computer->SetRudder(-10, false);
  computer->SetSpeed(4.5f);
  computer->SetFixedSpeed(true);
  computer->SetSheetsEased(true);
  client->SetCapsized(true, true);
  // SetNow only moves the scripted time source; the game clock takes it over in AdvanceFrame. The
  // race clock was started in SetUp, so the packet is stamped 2500.
  SetNow(now + 2500);
  clock.AdvanceFrame(false);

  session->SendNetMessage(CDPlayEngine::kToAll, RMSG_BOAT_STATES, 0);

  ASSERT_EQ(network->sent.size(), 1u);
  const ScriptedGameEngine::Sent& sent = network->sent[0];
  EXPECT_FALSE(sent.queued) << "boat states are sent at once";
  const auto spin = static_cast<std::uint8_t>(CBateau::kSpiNone);
  // The first two rows are the 24-byte header: receiver, sender, a word whose low half is the
  // message type (10), stamp, size and network id. Then come three records of 32 bytes in the
  // order the boats were made, so the size field is 24 + 96 = 120.
  const Bytes expected = Join({
      Le32(0),        Le32(kHost),     Le32(0x0201000A),
      Le32(2500),     Le32(24 + 96),   Le32(kSessionNetId),
      Le32(kHost),    LeFloat(1.5f),   LeFloat(-2.0f),
      LeFloat(0.25f), LeFloat(0.0f),   Bytes{0, 0, 0, 0, spin, 0, 0, 0, 0, 0, 0, 0},
      Le32(10),       LeFloat(100.0f), LeFloat(200.0f),
      LeFloat(3.0f),  LeFloat(4.5f),   Bytes{0xF6, 0, 0, 0, spin, 0, 0, 0, 0x05, 0, 0, 0},
      Le32(kClient),  LeFloat(-7.0f),  LeFloat(8.0f),
      LeFloat(6.0f),  LeFloat(0.0f),   Bytes{0, 0, 0, 0, spin, 0, 0, 0, 0x02, 0, 0, 0},
  });
  EXPECT_EQ(sent.bytes, expected);
}

// Command 0 queues the setup for one player. Its payload is two bytes of flags, two of race mode,
// then the path with its closing NUL. The path has 23 characters, so the size field is 24 + 23 + 5
// = 52.
TEST_F(SessionNetworkTest, TheSetupNamesTheRaceToTheJoiningPlayer) {
  Open(SessionRole::kHost);
  session->SetRaceFlags(0x21);
  session->SetRaceMode(kFleetRace);
  session->SetCompositePath(kComposite);
  session->SendNetMessage(kClient, 0, 0);
  ASSERT_EQ(network->sent.size(), 1u);
  const std::string path = kComposite;
  Bytes text(path.begin(), path.end());
  text.push_back(0);
  EXPECT_EQ(network->sent[0].bytes, Join({Le32(kClient), Le32(kHost), Le32(0x02010004), Le32(0),
                                          Le32(24 + path.size() + 5), Le32(0), Bytes{0x21, 0, 1, 0}, text}));
  EXPECT_TRUE(network->sent[0].queued);
}

// Covers numbers that act without sending, such as 2 and 3, which open network pages, as well as
// -1. A command that began to send here would put an unexpected packet on the wire for that
// player.
TEST_F(SessionNetworkTest, CommandsThatSendNothing) {
  Open(SessionRole::kHost);
  for (const int command : {1, 2, 3, 6, 15, -1}) session->SendNetMessage(kClient, command, 0);
  EXPECT_TRUE(network->sent.empty());
}

// For command 3 the last argument picks the page: 0 opens the first, and 1 or -7 the second, so
// anything but zero must count as true. Command 2, a player leaving, opens the first page on the
// unjoined host and none once a client has joined.
TEST_F(SessionNetworkTest, TheNetworkPagesOpenOnTheCommandsAndOnALeavingPlayerUnlessJoined) {
  Open(SessionRole::kHost);
  session->SendNetMessage(0, 3, 0);
  session->SendNetMessage(0, 3, 1);
  session->SendNetMessage(0, 3, -7);
  session->SendNetMessage(kClient, 2, 0);
  EXPECT_EQ(pages.opened, (std::vector<bool>{false, true, true, false}));
  pages.opened.clear();
  Close();
  JoinClient();
  session->SendNetMessage(kHost, 2, 0);
  EXPECT_TRUE(pages.opened.empty()) << "a joined player opens no page when a player leaves";
  session->SendNetMessage(0, 3, 1);
  EXPECT_EQ(pages.opened, (std::vector<bool>{true}));
}

// The path arrives in lower case while the folder made by SetUp is Site/Composite/Race.qrn, so the
// lookup must ignore case and accept backslashes. The session then keeps the spelling it was sent.
TEST_F(SessionNetworkTest, AJoiningPlayerLoadsTheHostsRaceAndAcknowledges) {
  Open(SessionRole::kClient);
  engine.loaded = false;
  session->SetColour(3);
  session->SetCountry(9);
  Deliver(RMSG_SETUP, kHost, Encode(SetupMessage{0x21, 1, "site\\composite\\race.qrn"}));
  EXPECT_EQ(session->GetRaceFlags(), 0x21);
  EXPECT_EQ(session->GetRaceMode(), kFleetRace);
  EXPECT_EQ(session->GetCompositePath(), "site\\composite\\race.qrn");
  EXPECT_EQ(engine.loads, 1);
  EXPECT_EQ(network->keepAlives, 1);
  ASSERT_EQ(network->OfType(RMSG_ACK).size(), 1u);
  // A copy, not a reference: OfType returns a temporary vector that is gone after this statement.
  const ScriptedGameEngine::Sent ack = network->OfType(RMSG_ACK)[0];
  EXPECT_EQ(ack.to, kHost);
  EXPECT_TRUE(ack.queued);
  EXPECT_EQ(DecodedAck(ack).type, RMSG_SETUP);
  // The acknowledgement of the setup carries the player's colour and country in its two values;
  // the host makes the boat from them.
  EXPECT_EQ(DecodedAck(ack).value1, 3);
  EXPECT_EQ(DecodedAck(ack).value2, 9);
  EXPECT_EQ(session->GetLastAckSent(), RMSG_SETUP);

  // The engine double counts loads but does not change its loaded flag, so the test sets it by
  // hand before sending the setup again.
  engine.loaded = true;
  Deliver(RMSG_SETUP, kHost, Encode(SetupMessage{0x21, 1, kComposite}));
  EXPECT_EQ(engine.loads, 1) << "a loaded race is not loaded again";
}

// The setup is acknowledged even though nothing is loaded, so the host's handshake still moves on.
TEST_F(SessionNetworkTest, ALobbyLaunchedPlayerDoesNotLoadOnTheSetup) {
  Open(SessionRole::kClient);
  network->Lobby(2);
  engine.loaded = false;
  Deliver(RMSG_SETUP, kHost, Encode(SetupMessage{0x13, 0, kComposite}));
  EXPECT_EQ(engine.loads, 0);
  EXPECT_EQ(network->OfType(RMSG_ACK).size(), 1u);
}

// The paths climb out of the composite folder, climb within it, name no existing file or are
// absolute. The last case has a good path but race mode 2, so the mode alone must be enough to
// refuse it. The answer is a bare header, and neither path nor mode may be taken over from the
// refused message.
TEST_F(SessionNetworkTest, ARefusedOrMissingCompositeIsAnsweredAsMissing) {
  struct Case {
    const char* path;
    std::uint16_t mode;
  };
  const Case cases[] = {
      {"..\\Composite\\Race.qrn", 0},   {"Site\\Composite\\..\\Race.qrn", 0}, {"Site\\Composite\\Missing.qrn", 0},
      {"/etc/Composite/passwd.qrn", 0}, {"Site\\Composite\\Race.qrn", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Open(SessionRole::kClient);
    engine.loaded = false;
    Deliver(RMSG_SETUP, kHost, Encode(SetupMessage{0x13, c.mode, c.path}));
    ASSERT_EQ(network->sent.size(), 1u);
    EXPECT_EQ(network->sent[0].Type(), RMSG_COMPOSITE_MISSING);
    EXPECT_EQ(network->sent[0].to, kHost);
    EXPECT_EQ(network->sent[0].bytes.size(), CNetPacket::kObjectHeaderSize);
    EXPECT_EQ(session->GetCompositePath(), "");
    EXPECT_EQ(session->GetRaceMode(), kMatchRace);
    EXPECT_EQ(engine.loads, 0);
    Close();
  }
}

// Follows one acknowledgement of the setup through everything it sets off on the host: the boat,
// its country, name and network id, its place, the two overlay messages, the full list for the
// newcomer and the single record for everyone.
TEST_F(SessionNetworkTest, TheHostMakesAJoiningPlayersBoatOnceAndListsTheBoats) {
  OpenHost();
  session->SetRaceFlags(0x13);
  session->SendNetMessage(kClient, 0, 0);
  // Value 3 is the player's colour and 200 its country. The country is outside the range and
  // becomes kNoCountry, which shows as 16 in the records below.
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_SETUP, 3, 200}));

  ASSERT_EQ(CBateau::GetBoatCount(), 2);
  CBateau* boat = CBateau::FindNetBoat(static_cast<int>(kClient));
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(boats.kinds.back(), (std::pair<std::uint32_t, int>{0x16, 2})) << "the plain boat, host's variant";
  EXPECT_EQ(boat->GetCountry(), CBateau::kNoCountry) << "country 200 is clamped";
  EXPECT_EQ(boat->GetDisplayName(), "Bob Lee") << "the name's list separator is replaced";
  EXPECT_EQ(CDPlayEngine::GetObjectNetId(*boat), 2u) << "the next free network id";
  const CVect3 at = PositionOf(boat);
  EXPECT_FLOAT_EQ(at.x, 20.0f);
  EXPECT_FLOAT_EQ(at.z, 20.0f);
  EXPECT_FLOAT_EQ(boat->GetHeading(), 1.0f);
  EXPECT_EQ(engine.viewResets, 1);
  ASSERT_EQ(overlay.raceMessages.size(), 2u);
  EXPECT_EQ(overlay.raceMessages[0].text, "LOADING|Bob Lee");
  EXPECT_EQ(overlay.raceMessages[0].priority, 80);
  EXPECT_EQ(overlay.raceMessages[0].duration, 5000u);
  EXPECT_EQ(overlay.raceMessages[1].text, "CONNECT|Bob Lee");
  EXPECT_EQ(overlay.raceMessages[1].priority, 81);
  EXPECT_EQ(overlay.raceMessages[1].duration, 3000u);
  EXPECT_EQ(engine.renders, 1) << "one frame between the two messages";

  const auto lists = network->OfType(RMSG_BOAT_LIST);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].to, kClient);
  // The list holds both boats, the newcomer's own included, since that record is what gives the
  // client's boat its network id. The third field is 1 here but 3 in the new-boat message, where
  // it is the colour the player acknowledged with.
  EXPECT_EQ(Bytes(lists[0].Payload().begin(), lists[0].Payload().end()),
            List({{static_cast<std::int32_t>(kHost), 1, 0, 6}, {static_cast<std::int32_t>(kClient), 2, 1, 16}}));
  const auto news = network->OfType(RMSG_NEW_BOAT);
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].to, CDPlayEngine::kToAll);
  EXPECT_EQ(Bytes(news[0].Payload().begin(), news[0].Payload().end()),
            List({{static_cast<std::int32_t>(kClient), 2, 3, 16}}));

  network->sent.clear();
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_SETUP, 3, 6}));
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{6, 3, 6}));
  // Sending the setup anew lets the next acknowledgement follow a fresh setup. Even so the
  // player's existing boat must prevent a second one, and no list or new-boat message may go out.
  session->SendNetMessage(kClient, 0, 0);
  network->sent.clear();
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_SETUP, 3, 6}));
  EXPECT_EQ(CBateau::GetBoatCount(), 2) << "a repeated acknowledgement makes no second boat";
  EXPECT_TRUE(network->sent.empty());
}

// Walks the handshake from the boat list on: its acknowledgement brings the clock, then latency,
// weather and start, one message for each. The list is sent by command, so no setup or boat making
// is needed first.
TEST_F(SessionNetworkTest, TheHostAnswersEachAcknowledgementWithTheNextStep) {
  OpenHost();
  network->Lobby(2);
  session->SetLaps(3);
  test_support::CourseOnFrame course;
  course.Course().SetStartDelay(60000);
  // RaceStarts counts posted countdowns, and a course with the short countdown posts none, so the
  // full one has to be on for the start to be seen.
  course.Course().SetNoCountdown(false);
  NodRef<CMeteoView> wind = MakeActiveWind();
  const CWindShift shifts[] = {{0.5f, 40.0f, 35.0f, 45.0f}};
  wind->SetWindShifts(shifts);
  simulation::SetDriftSeed(4242);
  SetNow(now + 30000);
  clock.AdvanceFrame(false);

  session->SendNetMessage(kClient, RMSG_BOAT_LIST, 0);
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_BOAT_LIST, 0, 0}));
  ASSERT_EQ(network->OfType(RMSG_CLOCK).size(), 1u);
  const auto sentClock = DecodeClock(network->OfType(RMSG_CLOCK)[0].Payload());
  EXPECT_EQ(sentClock->pausedTime, 0u);
  EXPECT_EQ(sentClock->raceClock, 30000u);
  EXPECT_EQ(sentClock->startDelay, 60000);
  EXPECT_EQ(sentClock->laps, 3);

  // The player stamped its acknowledgement 900 ms of race clock before now.
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_CLOCK, 0, 0}), 30000 - 900);
  EXPECT_EQ(session->GetLatency(), 450);
  EXPECT_EQ(session->GetResendPeriod(), 600);
  ASSERT_EQ(network->OfType(RMSG_LATENCY).size(), 1u);
  EXPECT_EQ(DecodeLatency(network->OfType(RMSG_LATENCY)[0].Payload()), 450u);

  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_LATENCY, 0, 0}));
  ASSERT_EQ(network->OfType(RMSG_WEATHER).size(), 1u);
  const auto weather = DecodeWeather(network->OfType(RMSG_WEATHER)[0].Payload());
  ASSERT_EQ(weather->shifts.size(), 1u);
  EXPECT_EQ(weather->shifts[0].centre, 40.0f);
  EXPECT_EQ(weather->seed, 4242u);

  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_WEATHER, 0, 0}));
  const auto starts = network->OfType(RMSG_START);
  ASSERT_EQ(starts.size(), 1u) << "a match race starts at once";
  for (const int step : {RMSG_SETUP, RMSG_BOAT_LIST, RMSG_CLOCK, RMSG_LATENCY, RMSG_WEATHER}) {
    // These repeats are stamped 1. If the clock's acknowledgement were measured again, the round
    // trip would be 29999 ms and the latency would jump from 450 to 14999.
    Deliver(RMSG_ACK, kClient, Encode(AckMessage{step, 0, 0}), 1);
  }
  EXPECT_EQ(network->OfType(RMSG_START).size(), 1u) << "each step is answered once";
  EXPECT_EQ(session->GetLatency(), 450) << "and the latency is not measured again";
  EXPECT_EQ(starts[0].to, CDPlayEngine::kToAll);
  EXPECT_EQ(DecodeStart(starts[0].Payload())->seed, 4242u);
  EXPECT_EQ(RaceStarts(), 1u);
  EXPECT_EQ(network->lobbyResults, std::vector<int>{CDPlayQRNEngine::kLobbyRaceStarted});
  // The handshake messages are queued, unlike the boat states, which are sent at once.
  for (const auto& sent : network->sent) EXPECT_TRUE(sent.queued);
}

// A start must freeze who takes part. Three kinds of player are tried after it: one unknown so
// far, one who had only been sent the setup, and one who is already at the weather step.
TEST_F(SessionNetworkTest, OnceTheRaceHasStartedTheSessionClosesAndTheHandshakeTakesNobodyNew) {
  OpenHost();
  network->Lobby(8);
  session->SendNetMessage(kOther, 0, 0);
  ASSERT_EQ(network->OfType(RMSG_SETUP).size(), 1u) << "Cid's setup went out before the start";
  // Sending the weather by command puts the player at the last step directly, so its
  // acknowledgement is the one that starts this match race.
  session->SendNetMessage(kClient, RMSG_WEATHER, 0);
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_WEATHER, 0, 0}));
  ASSERT_TRUE(session->IsRaceStarted());
  // The lobby announced 8, but the session holds the three players of the fixture, so the limit
  // must come down to 3.
  EXPECT_EQ(network->GetMaxPlayers(), network->GetPlayerCount()) << "nobody else joins";
  const int boatsAtStart = CBateau::GetBoatCount();
  network->sent.clear();

  session->SendNetMessage(0x107, 0, 0);
  EXPECT_TRUE(network->sent.empty()) << "no setup for a newcomer";
  Deliver(RMSG_ACK, kOther, Encode(AckMessage{RMSG_SETUP, 3, 6}));
  EXPECT_EQ(CBateau::GetBoatCount(), boatsAtStart) << "a setup acknowledged after the start makes no boat";
  EXPECT_TRUE(network->sent.empty()) << "and sends no list";

  // A player whose handshake began before the start gets the start on its own.
  session->SendNetMessage(kOther, RMSG_WEATHER, 0);
  network->sent.clear();
  Deliver(RMSG_ACK, kOther, Encode(AckMessage{RMSG_WEATHER, 0, 0}));
  const auto starts = network->OfType(RMSG_START);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].to, kOther);
  EXPECT_EQ(RaceStarts(), 1u) << "the race is not started again";
  EXPECT_EQ(network->lobbyResults, std::vector<int>{CDPlayQRNEngine::kLobbyRaceStarted}) << "nor reported again";
}

// A fleet race starts when 8 boats are there or when the session holds as many players as the
// lobby announced. The session has three players throughout, so 4 announced keeps it waiting and 3
// lets it go. The second half has no lobby and starts on the boat count alone.
TEST_F(SessionNetworkTest, AFleetRaceWaitsForTheLobbysPlayerCount) {
  OpenHost();
  session->SetRaceMode(kFleetRace);
  for (int i = 0; i < 4; ++i) boats.MakeBoat();
  ASSERT_EQ(CBateau::GetBoatCount(), 5);
  network->Lobby(4);
  session->SendNetMessage(kClient, RMSG_WEATHER, 0);
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_WEATHER, 0, 0}));
  EXPECT_TRUE(network->OfType(RMSG_START).empty()) << "5 of 8 boats, 3 of the 4 players announced";
  EXPECT_EQ(RaceStarts(), 0u);

  network->Lobby(3);
  // The weather is sent again because a step's acknowledgement is taken only once; without it the
  // next acknowledgement would be a repeat and could not start the race.
  session->SendNetMessage(kClient, RMSG_WEATHER, 0);
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_WEATHER, 0, 0}));
  EXPECT_EQ(network->OfType(RMSG_START).size(), 1u) << "the session holds the players announced";
  Close();

  OpenHost();
  session->SetRaceMode(kFleetRace);
  // Seven boats and the host's own make 8. Only their number matters, so they get no player or
  // network id.
  for (int i = 0; i < 7; ++i) boats.MakeBoat();
  session->SendNetMessage(kClient, RMSG_WEATHER, 0);
  Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_WEATHER, 0, 0}));
  EXPECT_EQ(network->OfType(RMSG_START).size(), 1u) << "8 boats race";
}

// The latency is half the round trip. At 450 and 650 ms the period is 150 ms longer, giving 600
// and 800; at 15 ms it is 30, or 200 when the game was launched from a lobby.
TEST_F(SessionNetworkTest, TheLatencyMeasuredSetsTheResendPeriod) {
  struct Case {
    std::uint32_t roundTrip;
    bool lobbied;
    std::int32_t latency;
    std::int32_t period;
  };
  const Case cases[] = {{900, false, 450, 600}, {1300, false, 650, 800}, {30, false, 15, 30}, {30, true, 15, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roundTrip);
    OpenHost();
    if (c.lobbied) network->Lobby(2);
    // Close leaves the clock running, so each case restarts it. Otherwise the second case would
    // read 40000 instead of 20000, and its stamp of 18700 would give a round trip of 21300 ms
    // rather than 1300.
    clock.StartRaceClock();
    SetNow(now + 20000);
    clock.AdvanceFrame(false);
    session->SendNetMessage(kClient, RMSG_CLOCK, 0);
    Deliver(RMSG_ACK, kClient, Encode(AckMessage{RMSG_CLOCK, 0, 0}), 20000 - c.roundTrip);
    EXPECT_EQ(session->GetLatency(), c.latency);
    EXPECT_EQ(session->GetResendPeriod(), c.period);
    Close();
  }
}

TEST_F(SessionNetworkTest, AJoiningPlayerMakesTheListedBoatsOnce) {
  Open(SessionRole::kClient);
  CBateau* own = PlayerBoat();
  // Seven records leave five boats. The kClient record names the boat already there. The last two
  // make none: they name players the session does not hold, one with network id 0, which is the
  // session's own, and one with id 5000.
  const Bytes list = List({{static_cast<std::int32_t>(kHost), 1, 0, 5},
                           {10, 10, 1, 16},
                           {11, 11, 2, 16},
                           {static_cast<std::int32_t>(kClient), 3, 3, 6},
                           {static_cast<std::int32_t>(kOther), 4, 4, 200},
                           {0x107, 0, 5, 1},
                           {0x108, 5000, 6, 1}});
  Deliver(RMSG_BOAT_LIST, kHost, list);

  EXPECT_TRUE(session->IsJoined());
  EXPECT_EQ(own->GetNetPlayerId(), static_cast<int>(kClient));
  EXPECT_EQ(CDPlayEngine::GetObjectNetId(*own), 3u);
  ASSERT_EQ(CBateau::GetBoatCount(), 5) << "own, host, two computer boats, the other player";
  CBateau* host = CBateau::FindNetBoat(static_cast<int>(kHost));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(CDPlayEngine::GetObjectNetId(*host), 1u);
  EXPECT_EQ(host->GetDisplayName(), "Ana");
  EXPECT_EQ(host->GetCountry(), 5);
  for (const int computer : {10, 11}) {
    CBateau* boat = CBateau::FindNetBoat(computer);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(CDPlayEngine::GetObjectNetId(*boat), static_cast<std::uint32_t>(computer));
    // A computer-steered boat has a player number but nobody in the session behind it, so it gets
    // no lobby player and no name.
    EXPECT_EQ(boat->GetLobbyPlayerId(), -1);
    EXPECT_EQ(boat->GetDisplayName(), "");
  }
  EXPECT_EQ(CBateau::FindNetBoat(static_cast<int>(kOther))->GetCountry(), CBateau::kNoCountry);
  // The player's own boat came straight from the maker, which notes no kind, so the first entry
  // here belongs to the first listed boat.
  EXPECT_EQ(boats.kinds.front(), (std::pair<std::uint32_t, int>{0x16, 1})) << "the client's variant";
  const auto acks = network->OfType(RMSG_ACK);
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].to, CDPlayEngine::kToHost);
  EXPECT_EQ(DecodedAck(acks[0]).type, RMSG_BOAT_LIST);

  Deliver(RMSG_BOAT_LIST, kHost, list);
  EXPECT_EQ(CBateau::GetBoatCount(), 5) << "a repeated list makes no boat twice";
}

// Taking over the host's race clock means moving the race start, not the game time. The player's
// clock stood at 4000 and the host's at 12345, so the start moves back by 8345 ms, and active
// timers must move by the same amount or they would fire at the wrong moment.
TEST_F(SessionNetworkTest, TheClockTakesTheHostsRaceClock) {
  JoinClient();
  test_support::CourseOnFrame course;
  behaviour_test::CountingBhv timer;
  timer.AddRef();
  CObjBhv::ActiveBehaviours().AddTail(&timer);
  SetNow(now + 4000);
  clock.AdvanceFrame(false);
  timer.Start();
  const std::int32_t started = timer.GetStartTime();
  const std::int32_t raceStart = clock.RaceStartTime;

  // The fields are paused time, race clock, start delay and laps. A delay of 1500 gives the short
  // countdown and 1501, sent further down, the full one, so the two messages pin both sides of the
  // limit.
  Deliver(RMSG_CLOCK, kHost, Encode(ClockMessage{0, 12345, 1500, 3}));

  EXPECT_EQ(clock.SinceRaceStart(), 12345);
  EXPECT_EQ(clock.RaceStartTime, clock.GameTime - 12345);
  EXPECT_EQ(timer.GetStartTime(), started + (clock.RaceStartTime - raceStart)) << "the timer group moves with it";
  EXPECT_EQ(course.Course().GetStartDelay(), 1500);
  EXPECT_TRUE(course.Course().HasNoCountdown()) << "below 1501 ms the countdown is short";
  EXPECT_EQ(session->GetLaps(), 3);
  ASSERT_EQ(network->OfType(RMSG_ACK).size(), 1u);
  EXPECT_EQ(DecodedAck(network->OfType(RMSG_ACK)[0]).type, RMSG_CLOCK);

  Deliver(RMSG_CLOCK, kHost, Encode(ClockMessage{0, 20000, 1501, 2}));
  EXPECT_FALSE(course.Course().HasNoCountdown());
  // The list of active behaviours is shared and outlives the test, while the timer is a local
  // variable; it must come off the list before it goes out of scope.
  CObjBhv::ActiveBehaviours().Remove(&timer);
}

// The start is sent three times: before the weather, in turn, and again afterwards. Only the
// middle one may take effect, and the order of acknowledgements at the end shows that the other
// two were not acknowledged either.
TEST_F(SessionNetworkTest, LatencyWeatherAndStartEndTheJoiningPlayersHandshake) {
  JoinClient();
  network->Lobby(2);
  NodRef<CMeteoView> wind = MakeActiveWind();

  Deliver(RMSG_START, kHost, Encode(StartMessage{1, 2}));
  EXPECT_EQ(RaceStarts(), 0u) << "a start before the weather is not taken";

  Deliver(RMSG_LATENCY, kHost, EncodeLatency(450));
  EXPECT_EQ(session->GetLatency(), 450);
  WeatherMessage weather;
  weather.shifts = {{0.5f, 40.0f, 35.0f, 45.0f}, {-0.25f, 100.0f, 95.0f, 105.0f}};
  weather.seed = 77;
  Deliver(RMSG_WEATHER, kHost, Encode(weather));
  ASSERT_EQ(wind->GetWindShifts().size(), 2u);
  EXPECT_EQ(wind->GetWindShifts()[1].angle, -0.25f);
  EXPECT_EQ(simulation::GetDriftSeed(), 77u);

  Deliver(RMSG_START, kHost, Encode(StartMessage{1234, 99}));
  EXPECT_EQ(session->GetElapsedRaceTime(), 1234.0f);
  // The start carries a seed of its own, which replaces the 77 that came with the weather, so both
  // machines begin the race from the same one.
  EXPECT_EQ(simulation::GetDriftSeed(), 99u);
  EXPECT_EQ(RaceStarts(), 1u);
  EXPECT_EQ(network->lobbyResults, std::vector<int>{CDPlayQRNEngine::kLobbyRaceStarted});
  Deliver(RMSG_START, kHost, Encode(StartMessage{5000, 1}));
  EXPECT_EQ(RaceStarts(), 1u) << "a second start is not taken";

  std::vector<int> acknowledged;
  for (const auto& ack : network->OfType(RMSG_ACK)) acknowledged.push_back(DecodedAck(ack).type);
  EXPECT_EQ(acknowledged, (std::vector<int>{RMSG_LATENCY, RMSG_WEATHER, RMSG_START}));
}

// A message is taken only if its header time is later than that of the last one taken. Out of five
// messages those stamped 5000, 6000 and 7000 count, and the second 5000 and the 4000 do not.
TEST_F(SessionNetworkTest, BoatStatesApplyInHeaderTimeOrder) {
  JoinClient();
  // Brings the player's race clock to 5000, so the first stamp is level with it and not refused
  // for lying too far ahead.
  Frame(5000);
  CBateau* computer = CBateau::FindNetBoat(10);
  ASSERT_NE(computer, nullptr);
  const BoatStateRecord far{10,
                            1000.0f,
                            -2000.0f,
                            0.5f,
                            2.0f,
                            static_cast<std::uint8_t>(-10),
                            CBateau::kSpiNone,
                            BoatMessage::kCapsizedFlag | BoatMessage::kSheetsEasedFlag};
  Deliver(RMSG_BOAT_STATES, kHost, States({far}), 5000);
  CVect3 at = PositionOf(computer);
  EXPECT_FLOAT_EQ(at.x, 1000.0f) << "a remote boat far off snaps";
  EXPECT_FLOAT_EQ(at.z, -2000.0f);
  EXPECT_TRUE(computer->IsCapsized());
  EXPECT_TRUE(computer->AreSheetsEased());

  BoatStateRecord moved = far;
  moved.x = -3000.0f;
  Deliver(RMSG_BOAT_STATES, kHost, States({moved}), 5000);
  Deliver(RMSG_BOAT_STATES, kHost, States({moved}), 4000);
  EXPECT_FLOAT_EQ(PositionOf(computer).x, 1000.0f) << "a repeated or older header time is ignored";

  BoatStateRecord broken = moved;
  broken.heading = std::numeric_limits<float>::infinity();
  const BoatStateRecord unknown{0x777, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0};
  // Only the records are dropped here, one for an unknown player and one for its heading. The
  // message itself is in order, so it still counts and moves the last header time on to 6000.
  Deliver(RMSG_BOAT_STATES, kHost, States({unknown, broken}), 6000);
  EXPECT_FLOAT_EQ(PositionOf(computer).x, 1000.0f) << "a record with heading +inf is dropped";
  Deliver(RMSG_BOAT_STATES, kHost, States({moved}), 7000);
  EXPECT_FLOAT_EQ(PositionOf(computer).x, -3000.0f);
  EXPECT_EQ(session->GetBoatStateMessages(), 3u) << "the messages taken in header time order are counted";
}

// The host's race clock runs with the player's: boat states stamped more than four resend periods
// ahead of both the last ones taken and the player's race clock are no host's.
TEST_F(SessionNetworkTest, BoatStatesStampedFarAheadAreRefusedAndLockNothingOut) {
  JoinClient();
  CBateau* computer = CBateau::FindNetBoat(10);
  ASSERT_NE(computer, nullptr);
  Frame(10000);
  test_support::LogCapture log;
  const auto stateAt = [](float x, std::uint8_t flags) {
    return States({{10, x, 0.0f, 0.0f, 0.0f, 0, CBateau::kSpiNone, flags}});
  };
  // The first stamp below lies one millisecond past the limit, and the later one at 10000 + lead
  // exactly on it. The two huge stamps would, if taken, make every honest state after them look
  // old and so freeze the boats.
  const std::int32_t lead = 4 * session->GetResendPeriod();
  for (const std::uint32_t ahead : {10000u + lead + 1, 0x7FFFFFFFu, 0x40000000u}) {
    Deliver(RMSG_BOAT_STATES, kHost, stateAt(-900.0f, BoatMessage::kCapsizedFlag), ahead);
  }
  EXPECT_NE(PositionOf(computer).x, -900.0f);
  EXPECT_FALSE(computer->IsCapsized());
  // One log line for each of the three refused messages.
  EXPECT_EQ(log.lines.size(), 3u) << log.Text();

  Deliver(RMSG_BOAT_STATES, kHost, stateAt(100.0f, 0), 10000 + lead);
  EXPECT_FLOAT_EQ(PositionOf(computer).x, 100.0f) << "up to four periods ahead is the host's";
  // States every period carry the last one taken along, however far the player's clock lags.
  std::uint32_t stamp = 10000 + lead;
  // The player's clock stays at 10000 while the stamps climb by 16000 beyond the limit. They are
  // taken because each is only 800 ms past the one before, so being near either the last stamp or
  // the player's clock is enough.
  for (int i = 0; i < 20; ++i) Deliver(RMSG_BOAT_STATES, kHost, stateAt(200.0f + i, 0), stamp += 800);
  EXPECT_FLOAT_EQ(PositionOf(computer).x, 219.0f);
  // After a long stall of the host's, its next state is still taken once the player's clock ran on.
  Frame(60000);
  // This is the other half of the rule: the stamp is far past the last one taken but level with
  // the player's race clock, now 70000.
  Deliver(RMSG_BOAT_STATES, kHost, stateAt(300.0f, 0), 70000);
  EXPECT_FLOAT_EQ(PositionOf(computer).x, 300.0f);
  // One state at the limit, twenty in the loop and one after the stall; the refused ones are not
  // counted.
  EXPECT_EQ(session->GetBoatStateMessages(), 22u);
}

// The player's own machine decides whether its boat is out. A state from the host that was sent
// before it heard of the capsize shows the boat upright and must not bring it back into the race.
TEST_F(SessionNetworkTest, AClientsBoatOutOfTheRaceStaysOutOnTheClient) {
  CBateau* own = JoinClient();
  own->SetCapsized(true, true);
  const BoatStateRecord upright{static_cast<std::int32_t>(kClient), 0.0f, 0.0f, 0.0f, 0.0f, 0, CBateau::kSpiNone, 0};
  Deliver(RMSG_BOAT_STATES, kHost, States({upright}), 3000);
  EXPECT_TRUE(own->IsCapsized());
  // The boat tells the host of its state, which the host's next boat states then carry.
  const auto states = network->OfType(BoatMessage::kState);
  ASSERT_EQ(states.size(), 1u);
  // Offset 20 is the last word of the header, the network id, after receiver, sender, type, stamp
  // and size. JoinClient gave this boat id 3.
  EXPECT_EQ(states[0].bytes[20], 3) << "from its own network id";
  EXPECT_EQ(BoatMessage::Decode(BoatMessage::kState, states[0].Payload())->flags & BoatMessage::kCapsizedFlag,
            BoatMessage::kCapsizedFlag);
}

// The other side of the same exchange: the client's state message arrives on its boat's network id
// 2, capsizes the host's copy, and the next broadcast passes that on to the other players.
TEST_F(SessionNetworkTest, TheHostsBoatStatesCarryAClientsBoatOut) {
  OpenHost();
  CBateau* client = boats.MakeBoat();
  client->SetNetPlayerId(static_cast<int>(kClient));
  network->RegisterNetObject(client, 0, 2);
  BoatMessage state;
  state.type = BoatMessage::kState;
  state.flags = BoatMessage::kCapsizedFlag;
  network->Receive(test_support::ObjectMessageBytes(kHost, kClient, BoatMessage::kState, 100, 2, state.Encode()),
                   kClient);
  ASSERT_TRUE(client->IsCapsized());
  session->SendNetMessage(CDPlayEngine::kToAll, RMSG_BOAT_STATES, 0);
  const auto records = DecodeBoatStates(network->OfType(RMSG_BOAT_STATES).at(0).Payload());
  ASSERT_EQ(records->size(), 2u);
  // Records follow the order in which the boats were made, so index 0 is the host's boat and index
  // 1 the client's.
  EXPECT_EQ((*records)[1].player, static_cast<std::int32_t>(kClient));
  EXPECT_EQ((*records)[1].flags & BoatMessage::kCapsizedFlag, BoatMessage::kCapsizedFlag);
}

// Command 2 takes out the boats of the player named in the first argument. Being out has three
// signs that must go together: the quit mark, the capsize and the entry with the racing rules. The
// rules double knows only boats added to it, hence the caches for both.
TEST_F(SessionNetworkTest, APlayerWhoLeftHasItsBoatsOutOfTheRace) {
  CBateau* own = OpenHost();
  CBateau* client = boats.MakeBoat();
  client->SetNetPlayerId(static_cast<int>(kClient));
  rules.AddBoatCache(client);
  rules.AddBoatCache(own);
  session->SendNetMessage(kClient, 2, 0);
  EXPECT_TRUE(client->HasPlayerQuit());
  EXPECT_TRUE(client->IsCapsized());
  EXPECT_EQ(rules.out.count(rules.FindBoatCache(client)), 1u);
  EXPECT_FALSE(own->IsCapsized());
  EXPECT_EQ(rules.out.count(rules.FindBoatCache(own)), 0u);
  EXPECT_TRUE(network->sent.empty());
}

// With the host gone nobody steers the computer boats, so they leave the race along with the
// host's own. The boats of this player and of kOther sail on.
TEST_F(SessionNetworkTest, AHostThatLeftHasItsBoatsAndItsComputerBoatsOutOnAClient) {
  Open(SessionRole::kClient);
  CBateau* own = PlayerBoat();
  const auto player = [](std::uint32_t id) { return static_cast<std::int32_t>(id); };
  Deliver(RMSG_BOAT_LIST, kHost,
          List({{player(kHost), 1, 0, 6},
                {player(kClient), 3, 1, 6},
                {player(kOther), 4, 2, 6},
                {10, 10, 3, 16},
                {11, 11, 4, 16}}));
  ASSERT_EQ(CBateau::GetBoatCount(), 5);
  network->sent.clear();
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) rules.AddBoatCache(CBateau::GetBoat(i));
  // Which boats have left: quit, capsized and out of the race.
  const auto left = [&] {
    std::set<int> owners;
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
      CBateau* boat = CBateau::GetBoat(i);
      const bool out = rules.out.count(rules.FindBoatCache(boat)) != 0;
      EXPECT_EQ(boat->HasPlayerQuit(), out);
      EXPECT_EQ(boat->IsCapsized(), out);
      if (out) owners.insert(boat->GetNetPlayerId());
    }
    return owners;
  };
  // A lost link that leaves the engine its host (a race server's) takes no boat out.
  session->SendNetMessage(kHost, 3, 0);
  EXPECT_TRUE(left().empty());
  network->Leave(kHost);
  session->SendNetMessage(kHost, 3, 0);
  EXPECT_EQ(left(), (std::set<int>{player(kHost), 10, 11})) << "the host's own and its computer-steered boats";
  EXPECT_FALSE(own->HasPlayerQuit());
  EXPECT_TRUE(network->sent.empty());
  EXPECT_EQ(pages.opened, (std::vector<bool>{false, false})) << "and the network page asked for, as before";

  // A host told its link is lost keeps its boats.
  Close();
  // Close does not touch the rules double, so its entries for the boats of the first session are
  // cleared by hand before new boats are added.
  rules.states.clear();
  rules.out.clear();
  CBateau* hostBoat = OpenHost();
  CBateau* computer = boats.MakeBoat();
  computer->SetNetPlayerId(10);
  rules.AddBoatCache(hostBoat);
  rules.AddBoatCache(computer);
  // The same removal and command as on the client, but here this machine is the host, so the
  // computer boats are its own to steer and must stay.
  network->Leave(kHost);
  session->SendNetMessage(kHost, 3, 0);
  EXPECT_TRUE(left().empty());
}

// A message that arrives too early is dropped, not kept for later: setting the loaded flag alone
// brings no boat, and the host's message has to come again.
TEST_F(SessionNetworkTest, ANewBoatJoinsOnceTheRaceIsLoaded) {
  JoinClient();
  engine.loaded = false;
  const Bytes other = List({{static_cast<std::int32_t>(kOther), 5, 2, 3}});
  Deliver(RMSG_NEW_BOAT, kHost, other);
  EXPECT_EQ(CBateau::FindNetBoat(static_cast<int>(kOther)), nullptr) << "not before the race is loaded";
  engine.loaded = true;
  Deliver(RMSG_NEW_BOAT, kHost, other);
  CBateau* boat = CBateau::FindNetBoat(static_cast<int>(kOther));
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(CDPlayEngine::GetObjectNetId(*boat), 5u);
  EXPECT_EQ(boat->GetCountry(), 3);
  const int count = CBateau::GetBoatCount();
  Deliver(RMSG_NEW_BOAT, kHost, other);
  Deliver(RMSG_NEW_BOAT, kHost, List({{static_cast<std::int32_t>(kClient), 6, 0, 1}}));
  // Network id 3 already belongs to this player's own boat since JoinClient. Registering another
  // object under it would make messages for that id ambiguous.
  Deliver(RMSG_NEW_BOAT, kHost, List({{0x107, 3, 0, 1}}));
  EXPECT_EQ(CBateau::GetBoatCount(), count) << "not twice, not this machine's player, not an id in use";
}

// Each is dropped whole: nothing sent, made, started or changed.
TEST_F(SessionNetworkTest, MessagesOutOfPlaceOrOfTheWrongSizeAreDropped) {
  struct Case {
    const char* what;
    SessionRole role;
    int type;
    std::uint32_t from;
    Bytes payload;
    std::uint32_t size = 0;
  };
  // One wind shift takes 16 bytes. The case that claims five shifts therefore brings 4 + 16 + 4 =
  // 24 bytes, and a reader that trusted the count would run past the end.
  const Bytes shift(16, 0);
  // Most payloads are one byte off a valid length: 17 for records of 16, 33 for records of 32, 5
  // for 4, 9 for 8 and 11 for 12. Others are well formed but come from the wrong sender or to the
  // wrong role. A size of 0 means the true size is written to the header.
  const Case cases[] = {
      {"a size under 24", SessionRole::kClient, RMSG_CLOCK, kHost, Encode(ClockMessage{0, 9, 1, 1}), 20},
      {"a size past the bytes", SessionRole::kClient, RMSG_CLOCK, kHost, Encode(ClockMessage{0, 9, 1, 1}), 100},
      {"a weather count past the payload", SessionRole::kClient, RMSG_WEATHER, kHost, Join({Le32(5), shift, Le32(1)})},
      {"a non-finite wind shift", SessionRole::kClient, RMSG_WEATHER, kHost,
       Join({Le32(1), LeFloat(std::numeric_limits<float>::quiet_NaN()), Bytes(12, 0), Le32(1)})},
      {"a setup without its NUL", SessionRole::kClient, RMSG_SETUP, kHost, Bytes{0x13, 0, 0, 0, 'S', 'i', 't', 'e'}},
      {"a start from a player", SessionRole::kClient, RMSG_START, kOther, Encode(StartMessage{1, 1})},
      {"a clock from a player", SessionRole::kClient, RMSG_CLOCK, kOther, Encode(ClockMessage{0, 9, 1, 1})},
      {"a boat list not of whole records", SessionRole::kClient, RMSG_BOAT_LIST, kHost, Bytes(17, 0)},
      {"a new boat of 15 bytes", SessionRole::kClient, RMSG_NEW_BOAT, kHost, Bytes(15, 0)},
      {"boat states not of whole records", SessionRole::kClient, RMSG_BOAT_STATES, kHost, Bytes(33, 0)},
      {"a latency of 5 bytes", SessionRole::kClient, RMSG_LATENCY, kHost, Bytes(5, 0)},
      {"a start of 9 bytes", SessionRole::kClient, RMSG_START, kHost, Bytes(9, 0)},
      {"an acknowledgement at a player", SessionRole::kClient, RMSG_ACK, kHost, Encode(AckMessage{RMSG_SETUP, 0, 6})},
      {"a setup at the host", SessionRole::kHost, RMSG_SETUP, kClient, Encode(SetupMessage{0x13, 0, kComposite})},
      {"boat states at the host", SessionRole::kHost, RMSG_BOAT_STATES, kClient, Bytes(32, 0)},
      {"an acknowledgement of 11 bytes", SessionRole::kHost, RMSG_ACK, kClient, Bytes(11, 0)},
      {"an acknowledgement from no player", SessionRole::kHost, RMSG_ACK, 0x999, Encode(AckMessage{RMSG_SETUP, 0, 6})},
      {"a composite missing with a payload", SessionRole::kHost, RMSG_COMPOSITE_MISSING, kClient, Bytes{1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.role == SessionRole::kClient) {
      JoinClient();
      // Past the weather a start from the host would be accepted, so the refused starts below fail
      // for their sender or length and not for coming too early.
      ThroughWeather();
    } else {
      OpenHost();
    }
    // Inside the loop this count hides the fixture's boat maker of the same name; the helpers
    // called here still use the maker.
    const int boats = CBateau::GetBoatCount();
    const std::int32_t raceStart = clock.RaceStartTime;
    const std::uint32_t seed = simulation::GetDriftSeed();
    Deliver(c.type, c.from, c.payload, 1000, c.size);
    EXPECT_TRUE(network->sent.empty());
    EXPECT_EQ(CBateau::GetBoatCount(), boats);
    EXPECT_EQ(RaceStarts(), 0u);
    EXPECT_EQ(clock.RaceStartTime, raceStart);
    EXPECT_EQ(simulation::GetDriftSeed(), seed);
    // Two laps, latency 0 and an empty path are what a session has before any clock, latency or
    // setup message is taken, so a different value means that part of a dropped message got
    // through.
    EXPECT_EQ(session->GetLaps(), 2);
    EXPECT_EQ(session->GetLatency(), 0);
    EXPECT_EQ(session->GetCompositePath(), "");
    Close();
  }
}

// What a forged message could change on a joined player: every boat's place, heading, speed,
// rudder, sails, flags and penalties, the clock, the race start and the boats.
struct GameState {
  // In order: x, z, heading, speed, rudder, sails, network flags and whether the player quit.
  std::vector<std::tuple<float, float, float, float, int, int, std::uint8_t, bool>> boats;
  std::int32_t raceStart = 0;
  std::int32_t paused = 0;
  std::size_t raceStarts = 0;
  std::size_t penalties = 0;
  std::int32_t laps = 0;
  std::int32_t latency = 0;
  std::uint32_t seed = 0;
  // Compares floats exactly, which is right for values that must not have been touched. A NaN let
  // in by a forged message fails as well, since it equals nothing.
  bool operator==(const GameState&) const = default;
};

TEST_F(SessionNetworkTest, AJoinedPlayersGameStaysAsItWasWhateverAnotherPlayerForges) {
  JoinClient();
  ThroughWeather();
  // JoinClient lists no boat for the host, so one is added under network id 1 to give the forged
  // messages a target there.
  CBateau* host = boats.MakeBoat();
  host->SetNetPlayerId(static_cast<int>(kHost));
  network->RegisterNetObject(host, 0, 1);
  CBateau* rogue = boats.MakeBoat();
  rogue->SetNetPlayerId(static_cast<int>(kOther));
  network->RegisterNetObject(rogue, 0, 4);
  const auto snapshot = [&] {
    GameState state;
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
      CBateau* boat = CBateau::GetBoat(i);
      // The sender's own boat is left out, because a player may speak for that one and its
      // messages can rightly change it.
      if (boat == rogue) continue;
      const CVect3 at = PositionOf(boat);
      CVect3 angles;
      FrameOf(boat)->GetAngles(&angles, -1);
      state.boats.emplace_back(at.x, at.z, angles.y, boat->GetSpeed(), boat->GetRudder(), boat->GetSailConfig(),
                               boat->GetNetFlags(), boat->HasPlayerQuit());
    }
    state.raceStart = clock.RaceStartTime;
    state.paused = clock.PausedTime;
    state.raceStarts = RaceStarts();
    state.penalties = rules.remotePenalties.size() + rules.remoteTurns.size();
    state.laps = session->GetLaps();
    state.latency = session->GetLatency();
    state.seed = simulation::GetDriftSeed();
    return state;
  };
  const GameState before = snapshot();

  // Two sets are sent, both from kOther: session messages, and boat messages that name the boats
  // of the host, this player and the computer on network ids 1, 3, 4 and 10. Id 4 is the sender's
  // own boat, so those messages arrive on a permitted boat but speak about someone else's.
  std::vector<Forged> forged = ForgedSessionMessages(static_cast<std::int32_t>(kOther),
                                                     {static_cast<std::int32_t>(kClient), 10}, kComposite);
  const std::vector<Forged> boatMessages =
      ForgedBoatMessages({static_cast<std::int32_t>(kHost), static_cast<std::int32_t>(kClient), 10}, {1, 3, 4, 10});
  forged.insert(forged.end(), boatMessages.begin(), boatMessages.end());
  for (const Forged& message : forged) {
    network->Receive(
        test_support::ObjectMessageBytes(kClient, kOther, message.type, message.stamp, message.netId, message.payload),
        kOther);
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(network->sent.empty());
  // Stamped 1, the lowest useful header time. It is only taken if no forged boat state has moved
  // the last header time on, so it shows that forged messages cannot lock the host out either.
  Deliver(RMSG_BOAT_STATES, kHost, States({{10, 700.0f, 700.0f, 0.0f, 0.0f, 0, CBateau::kSpiNone, 0}}), 1);
  EXPECT_FLOAT_EQ(PositionOf(CBateau::FindNetBoat(10)).x, 700.0f) << "the host's next states still apply";
}

TEST_F(SessionNetworkTest, APenaltyMessageAboutAnotherPlayersBoatIsDropped) {
  JoinClient();
  CBateau* other = boats.MakeBoat();
  other->SetNetPlayerId(static_cast<int>(kOther));
  network->RegisterNetObject(other, 0, 4);
  BoatMessage penalty;
  penalty.type = BoatMessage::kPenalty;
  // The message names player 10 while it travels on a boat's network id, so the receiver has to
  // check the named player against the sender, not just the boat it came in on.
  penalty.player = 10;
  penalty.value = 2;
  network->Receive(test_support::ObjectMessageBytes(kClient, kOther, BoatMessage::kPenalty, 100, 4, penalty.Encode()),
                   kOther);
  EXPECT_TRUE(rules.remotePenalties.empty()) << "a player speaks only of its own boats";
  // The same payload, now from the host on boat 10's own network id. It is taken, which shows that
  // the first was refused for its sender and not for its contents.
  network->Receive(test_support::ObjectMessageBytes(kClient, kHost, BoatMessage::kPenalty, 100, 10, penalty.Encode()),
                   kHost);
  ASSERT_EQ(rules.remotePenalties.size(), 1u) << "the host speaks of its computer-steered boats";
  EXPECT_EQ(rules.remotePenalties[0].first, CBateau::FindNetBoat(10));
}

}  // namespace
}  // namespace session_net_test

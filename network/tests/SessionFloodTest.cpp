// What a flood of session messages costs a game: a frame reads a bounded share of the session's
// queue, and each player's chat lines are kept to a rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/NetFunctions.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/dplay/Session.h"
#include "tests/support/FreePort.h"

namespace session_flood_test {
namespace {

using network_test::HandMadeSessionEngine;
using network_test::PacketBytes;
using network_test::RecordingObject;
using Route = HandMadeSessionEngine::Route;

// A hosting game whose session queue the test can count.
class CountingEngine : public CDPlayQRNEngine {
 public:
  // Counts what the session holds for the local player without taking it out, so a test can let a
  // backlog build up before the first frame.
  std::size_t Waiting() const { return m_directPlay->GetMessageCount(m_localPlayerId); }
};

// Fills the host's queue while its engine stands still, then runs it frame by frame and notes how
// many object messages have been delivered in total after each.
TEST(SessionFloodTest, AFrameReadsAtMostItsShareOfTheSessionsMessages) {
  CountingEngine engine;
  engine.SetPlayerName("Ana");
  engine.SetSidePort(0);
  NetConnect();
  std::uint16_t port = 0;
  // Another program may take the free port before the session opens on it, hence the retries.
  // `port` keeps the last one tried, where Eve then looks for the session.
  for (int i = 0; i < 20 && engine.GetSessionRole() != SessionRole::kHost; ++i) {
    port = test_support::FreeUdpPort();
    engine.SetTransportSettings({port, platform::net::kLoopbackAddress});
    NetSelectProvider(engine.GetSelectedProvider());
    NetOpenSession(1, 0, 0, 0, 0);
  }
  ASSERT_EQ(engine.GetSessionRole(), SessionRole::kHost);
  auto object = NodRef<RecordingObject>::Adopt(new RecordingObject());
  // The object gets the fixed id 5, which the messages below carry as their first payload word.
  ASSERT_EQ(engine.RegisterNetObject(object.Get(), 0, 5), 5u);

  platform::dplay::Session eve({port, platform::net::kLoopbackAddress});
  std::vector<platform::dplay::SessionInfo> found;
  ASSERT_EQ(eve.InitializeConnection(platform::dplay::TcpIpProvider(), ""), platform::dplay::Result::kOk);
  ASSERT_EQ(eve.EnumSessions(engine.GetApplicationGuid(), 5000, &found), platform::dplay::Result::kOk);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(eve.Open(found[0], platform::dplay::Session::OpenMode::kJoin), platform::dplay::Result::kOk);
  platform::dplay::PlayerId id = 0;
  ASSERT_EQ(eve.CreatePlayer("Eve", 0, {}, &id), platform::dplay::Result::kOk);
  constexpr int kSent = 200;
  for (int i = 0; i < kSent; ++i) {
    // The last byte numbers the message, so order can be checked; 200 still fits in a byte.
    const std::vector<std::uint8_t> bytes =
        PacketBytes(CDPlayEngine::kToAll, id, 0x02010007, {5, 0, 0, 0, static_cast<std::uint8_t>(i)});
    ASSERT_EQ(eve.Send(id, platform::dplay::kAllPlayers, bytes), platform::dplay::Result::kOk);
  }
  // No frame runs during this wait, so the whole backlog of 201 is there before the first one
  // reads.
  ASSERT_TRUE(test_support::WaitUntil([&] { return engine.Waiting() == kSent + 1; })) << "Eve's creation and all";

  // Eve's creation takes the first frame's first place; then the object messages in order.
  std::vector<std::size_t> perFrame;
  // The limit of ten frames ends the loop if a message is lost.
  while (object->received.size() < kSent && perFrame.size() < 10) {
    engine.Run();
    perFrame.push_back(object->received.size());
  }
  const std::size_t share = CDPlayEngine::kSessionMessagesPerFrame;
  // Four frames fit only a share from 51 to 66: at 50 they read just 200 of the 201 messages, and
  // at 67 three frames read them all. A share outside that range needs another kSent.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{share - 1, 2 * share - 1, 3 * share - 1, kSent}));
  for (int i = 0; i < static_cast<int>(object->received.size()); ++i) {
    ASSERT_EQ(object->received[i].payload, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)});
  }
  engine.Close();
}

// A hosting game whose network time the test sets.
class ChatClockEngine : public HandMadeSessionEngine {
 public:
  // The base constructor installs a hook that drops chat; this body runs after it and puts the
  // recording one in its place.
  ChatClockEngine() : HandMadeSessionEngine(true, false) {
    SetChatHook([this](const std::string&, const std::string& text, int) { shown.push_back(text); });
  }
  // Chat is timed by this value alone, so the test can step to the exact millisecond of a limit.
  std::uint32_t GetNetTime() override { return now; }
  void Chat(std::uint32_t from, const std::string& text) {
    std::vector<std::uint8_t> bytes = PacketBytes(0, from, 0x04010000, {text.begin(), text.end() + 1});
    Receive(bytes, from, Route::kSession);
  }

  std::uint32_t now = 70000;
  std::vector<std::string> shown;
};

// Cid's ten lines at one instant show just the burst, while Bob's allowance is his own. One
// millisecond short of the interval nothing is earned; at the interval exactly one line is, and
// the next is dropped. A hundred idle intervals earn no more than a full burst. kChatBurst must
// not exceed 5, the number of "later" lines sent.
TEST(SessionFloodTest, EachPlayersChatIsKeptToItsRate) {
  ChatClockEngine engine;
  for (int i = 0; i < 10; ++i) engine.Chat(HandMadeSessionEngine::kCid, "cid " + std::to_string(i));
  engine.Chat(HandMadeSessionEngine::kBob, "bob");
  const auto interval = static_cast<std::uint32_t>(CDPlayEngine::kChatIntervalMs);
  engine.now += interval - 1;
  engine.Chat(HandMadeSessionEngine::kCid, "too soon");
  engine.now += 1;
  engine.Chat(HandMadeSessionEngine::kCid, "in time");
  engine.Chat(HandMadeSessionEngine::kCid, "too soon again");
  engine.now += 100 * interval;
  for (int i = 0; i < 5; ++i) engine.Chat(HandMadeSessionEngine::kCid, "later " + std::to_string(i));
  const int burst = CDPlayEngine::kChatBurst;
  std::vector<std::string> expected;
  for (int i = 0; i < burst; ++i) expected.push_back("cid " + std::to_string(i));
  expected.insert(expected.end(), {"bob", "in time"});
  for (int i = 0; i < burst; ++i) expected.push_back("later " + std::to_string(i));
  EXPECT_EQ(engine.shown, expected);
}

}  // namespace
}  // namespace session_flood_test

// The game's lobby messages as the relay reads them, and the bodies it makes of them.
#include "lobby_launcher/LobbyRelay.h"

#include <gtest/gtest.h>

#include "platform/dplay/LobbyMessageIds.h"

namespace {

using harbrix::ReadGameMessage;
using harbrix::RelayBody;
using harbrix::RelayKind;

// Builds game messages as raw bytes, checks how ReadGameMessage splits them into kind, destination
// and text, and checks the body that RelayBody makes. Message writes the id low byte first, puts
// the text at offset 4 and leaves the rest zero. The buffer first grows to hold the whole text, so
// the copy cannot overrun, and is cut to the requested size last.
std::vector<std::uint8_t> Message(std::uint32_t id, const std::string& text, std::size_t size = 516) {
  std::vector<std::uint8_t> bytes(std::max(size, text.size() + 4));
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(id >> (8 * i));
  std::copy(text.begin(), text.end(), bytes.begin() + 4);
  bytes.resize(size);
  return bytes;
}

TEST(LobbyRelayTest, TheRegisteredIdsNameTheThreeKinds) {
  const std::pair<const char*, RelayKind> kinds[] = {{"DPCUST_GAMESTARTED", RelayKind::kGameStarted},
                                                     {"DPCUST_SESSIONSTARTED", RelayKind::kSessionStarted},
                                                     {"DPCUST_SESSIONFINISHED", RelayKind::kSessionFinished}};
  for (const auto& [name, kind] : kinds) {
    const auto read = ReadGameMessage(Message(platform::dplay::RegisteredMessageId(name), "0004"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, kind) << name;
    // The message is 516 bytes long, but its text stops at the first zero, after four characters.
    EXPECT_EQ(read->text, "0004");
    EXPECT_EQ(read->destination, "");
  }
}

TEST(LobbyRelayTest, AnyOtherMessageNamesItsDestinationInItsFirstFourBytes) {
  std::vector<std::uint8_t> bytes{'S', 'R', 'V', 0, 'h', 'i'};
  const auto read = ReadGameMessage(bytes);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->kind);
  EXPECT_EQ(read->destination, "SRV");
  EXPECT_EQ(read->text, "hi");
  // Three bytes cannot hold the leading four, so no message is read.
  EXPECT_FALSE(ReadGameMessage(std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(LobbyRelayTest, TheTextEndsWithTheMessageWhenItHasNoZero) {
  // 4 bytes of id and 20 of text fill all 24, so no zero follows and only the message's size can
  // end the reading.
  const auto read = ReadGameMessage(Message(0x12345678, std::string(20, 'x'), 24));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text, std::string(20, 'x'));
}

TEST(LobbyRelayTest, APairTheGameSentKeepsItsValue) {
  CNetMsg game;
  game.Set("WINNERID", "7");
  game.Set("Action", "MINE");
  CNetMsg launch;
  launch.Set("WINNERID", "99");
  launch.Set("PLAYERNAME", "Racer1");
  // The game's pairs win over the launch's, so WINNERID stays 7 and not 99. Names the game left
  // out, such as PLAYERNAME, come from the launch.
  CNetMsg body = CNetMsg::Parse(RelayBody(RelayKind::kSessionFinished, game.Serialize(), launch));
  std::string value;
  EXPECT_EQ(body.Get("WINNERID", &value), 1);
  EXPECT_EQ(value, "7");
  EXPECT_EQ(body.Get("Action", &value), 1);
  EXPECT_EQ(value, "MINE");
  EXPECT_EQ(body.Get("PLAYERNAME", &value), 1);
  EXPECT_EQ(value, "Racer1");
  // With no text from the game, the Action comes from the kind itself.
  CNetMsg end = CNetMsg::Parse(RelayBody(RelayKind::kTerminated, "", launch));
  EXPECT_EQ(end.Get("Action", &value), 1);
  EXPECT_EQ(value, "STOG");
}

TEST(LobbyRelayTest, TheGamesEndLeavesTheLastKind) {
  EXPECT_EQ(harbrix::LastKindAfter(RelayKind::kSessionFinished, 2), 3);
  // Termination returns the previous number, here 3, while the other two kinds tried replace it
  // with their own.
  EXPECT_EQ(harbrix::LastKindAfter(RelayKind::kTerminated, 3), 3);
  EXPECT_EQ(harbrix::LastKindAfter(RelayKind::kGameStarted, 0), 1);
}

}  // namespace

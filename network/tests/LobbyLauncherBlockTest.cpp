/*
 * Checks the settings block that a lobby launcher hands to the game, from raw bytes to engine
 * settings. Block builds reference bytes by hand, Read and Write are compared with them, and the
 * later tests pass the block that was read to ApplyLobbyLauncherBlock and look at the engine's
 * getters and its log. The game info is a text of KEY=value entries parted by | and has a variable
 * length, so the offsets of the fields behind it depend on it.
 */
#include "network/LobbyLauncherBlock.h"

#include <gtest/gtest.h>

#include "network/CDPlayQRNEngine.h"
#include "platform/bytes/ByteWriter.h"
#include "tests/support/LogCapture.h"

namespace {

// A block as the lobby launcher writes it (n + 225 bytes), with `extra` bytes more or `cut` fewer.
std::vector<std::uint8_t> Block(const std::string& gameInfo, std::uint32_t maxPlayers, bool host = true,
                                std::size_t cut = 0) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(host ? 1 : 0);
  out.FixedText("Racer1", 65);
  out.FixedText("4321", 65);
  out.FixedText("192.168.1.20", 34);
  // The length leaves out the NUL, but the text field after it is one byte longer to hold it. This
  // word stands at offset 4 + 65 + 65 + 34 = 168, which the tests of damaged blocks rely on.
  out.U32(static_cast<std::uint32_t>(gameInfo.size()));
  out.FixedText(gameInfo, gameInfo.size() + 1);
  out.U32(1);
  out.FixedText("10.0.0.9", 36);
  // The port is stored in a 32-bit word with a bit set above the low 16, so that a reader which
  // keeps the whole word can be told from one that cuts it.
  out.U32(0x10000 + 5000);
  out.U32(maxPlayers);
  out.U32(77);
  bytes.resize(bytes.size() - cut);
  return bytes;
}

TEST(LobbyLauncherBlockTest, TheTailFollowsTheGameInfoUnaligned) {
  const std::string info(4096, 'x');
  const std::vector<std::uint8_t> bytes = Block(info, 4);
  // 4096 + 225 = 4321. The fields after the text start at 172 + 4097 = 4269, an odd offset, so
  // they can't be read as aligned words.
  EXPECT_EQ(bytes.size(), 4321u);
  const auto block = LobbyLauncherBlock::Read(bytes);
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->host);
  EXPECT_EQ(block->playerName, "Racer1");
  EXPECT_EQ(block->playerId, "4321");
  EXPECT_EQ(block->hostAddress, "192.168.1.20");
  EXPECT_EQ(block->gameInfo, info);
  EXPECT_EQ(block->serverAddress, "10.0.0.9");
  EXPECT_EQ(block->serverPort, 0x10000u + 5000);
  EXPECT_EQ(block->maxPlayers, 4u);
  EXPECT_EQ(block->sessionId, 77u);
}

TEST(LobbyLauncherBlockTest, TheWrittenBlockHasTheLaunchersLayout) {
  LobbyLauncherBlock settings;
  settings.host = true;
  settings.playerName = "Racer1";
  settings.playerId = "4321";
  settings.hostAddress = "192.168.1.20";
  settings.gameInfo = "BOAT=COREL|LAPS=3";
  settings.serverAddress = "10.0.0.9";
  settings.serverPort = 0x10000 + 5000;
  settings.maxPlayers = 4;
  settings.sessionId = 77;
  EXPECT_EQ(settings.Write(), Block("BOAT=COREL|LAPS=3", 4));
  // 34 characters fill the 34-byte field and leave no room for the NUL; Write throws rather than
  // shorten the address.
  settings.hostAddress = std::string(34, '1');
  EXPECT_THROW(settings.Write(), std::length_error);
}

TEST(LobbyLauncherBlockTest, ABlockShorterThanItSaysIsNoBlock) {
  EXPECT_FALSE(LobbyLauncherBlock::Read(Block("BOAT=COREL", 4, true, 1)));
  std::vector<std::uint8_t> bytes = Block("BOAT=COREL", 4);
  // Only the low byte changes, so n goes from 10 to 255 and the block would need 480 bytes where
  // it has 235.
  bytes[168] = 0xFF;  // n past the block
  EXPECT_FALSE(LobbyLauncherBlock::Read(bytes));
  bytes[168] = 0xFF;
  // With n = 0xFFFFFFFF a 32-bit sum n + 225 would wrap to 224, which is less than the 235 bytes
  // present and would pass a careless length check.
  bytes[169] = bytes[170] = bytes[171] = 0xFF;
  EXPECT_FALSE(LobbyLauncherBlock::Read(bytes)) << "n near 4 GB does not wrap";
  EXPECT_FALSE(LobbyLauncherBlock::Read(std::vector<std::uint8_t>(100, 0)));
}

struct SettingsCase {
  const char* name;
  std::string gameInfo;
  std::uint32_t blockMax;
  std::int32_t boatLevel;
  std::int32_t laps;
  std::uint32_t maxPlayers;
  std::string composite;
};

TEST(LobbyLauncherBlockTest, GameInfoEntriesBecomeTheRaceSettings) {
  // The boat class goes into the low four bits and the level into the four above: COREL is 2 and
  // EXPERT 1, giving 0x12. An untouched setting is -1, which is why a class alone yields 0xF3.
  // Class names match by case, so corel leaves 0 in the low bits. The player limit is the smaller
  // of MAX and the block's own number: 8 against 4 gives 4, 2 against 8 gives 2.
  const SettingsCase cases[] = {
      {"class and level packed", "BOAT=COREL|LVL=EXPERT|LAPS=3|MAX=8", 4, 0x12, 3, 4, ""},
      {"keys without case, values with case", "boat=corel|lvl=EXPERT", 8, 0x10, 2, 8, ""},
      {"a boat without a level keeps the top bits", "BOAT=ACUP", 8, 0xF3, 2, 8, ""},
      {"level first", "LVL=ARCADE|BOAT=MELGE|MAX=2", 8, 0x21, 2, 2, ""},
      {"not a number leaves the setting", "LAPS=x|NBIA=2", 8, -1, 2, 8, ""},
      {"a plain site", "SITE=Auckland2", 8, -1, 2, 8, "BaseAuckland2\\Composite\\Auckland2.qrn"},
      {"a site that is a path is ignored", "SITE=../x", 8, -1, 2, 8, ""},
      {"entries without = are skipped", "junk|LAPS=4||=|MAXIMUM=3", 8, -1, 4, 8, ""},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so that settings absent from the game info show their defaults
    // (-1, 2 laps) and not the previous case's values.
    CDPlayQRNEngine engine;
    engine.ApplyLobbyLauncherBlock(*LobbyLauncherBlock::Read(Block(c.gameInfo, c.blockMax)));
    EXPECT_EQ(engine.GetBoatLevel(), c.boatLevel);
    EXPECT_EQ(engine.GetLaps(), c.laps);
    EXPECT_EQ(engine.GetMaxPlayersSetting(), c.maxPlayers);
    EXPECT_EQ(engine.GetRaceComposite(), c.composite);
  }
}

TEST(LobbyLauncherBlockTest, TheBlockGivesTheRoleTheLobbyIdAndTheRaceServer) {
  CDPlayQRNEngine engine;
  engine.ApplyLobbyLauncherBlock(
      *LobbyLauncherBlock::Read(Block("NAME=Skipper|NBIA=3|COLOR=2|COUNTRY=6|START=60000", 8, false)));
  EXPECT_EQ(engine.GetSessionRole(), SessionRole::kClient);
  EXPECT_EQ(engine.GetServerPlayerId(), 4321);
  // The NAME entry wins over the player name Racer1 in the block itself.
  EXPECT_EQ(engine.GetPlayerNameSetting(), "Skipper");
  EXPECT_EQ(engine.GetAiBoats(), 3);
  EXPECT_EQ(engine.GetColour(), 2);
  EXPECT_EQ(engine.GetCountry(), 6);
  EXPECT_EQ(engine.GetStartDelay(), 60000);
  EXPECT_EQ(engine.GetServer(), (platform::net::Endpoint{0x0A000009, 5000})) << "the port's low 16 bits";
  EXPECT_EQ(engine.GetServerSessionId(), 77u);
}

// A client whose settings lack the boat class or the level says so: without the class it has no
// boat of its own. The host races its own defaults and says nothing.
TEST(LobbyLauncherBlockTest, AClientWithoutBoatClassOrLevelSaysSo) {
  struct Case {
    const char* gameInfo;
    bool host;
    bool noClass;
    bool noLevel;
  };
  for (const Case& c : {Case{"NAME=Bob", false, true, true}, Case{"BOAT=ACUP", false, false, true},
                        Case{"LVL=EXPERT", false, true, false}, Case{"BOAT=acup|LVL=EXPERT", false, true, false},
                        Case{"BOAT=ACUP|LVL=EXPERT", false, false, false}, Case{"NAME=Bob", true, false, false}}) {
    SCOPED_TRACE(c.gameInfo + std::string(c.host ? " (host)" : " (client)"));
    const test_support::LogCapture log;
    CDPlayQRNEngine engine;
    engine.ApplyLobbyLauncherBlock(*LobbyLauncherBlock::Read(Block(c.gameInfo, 8, c.host)));
    // Each expectation compares whether the phrase was found with the flag, so an unwanted warning
    // fails the test just as a lacking one does. Lower-case acup counts as no class.
    EXPECT_EQ(log.Text().find("no boat class (\"BOAT=\"") != std::string::npos, c.noClass) << log.Text();
    EXPECT_EQ(log.Text().find("loads no boat of its own") != std::string::npos, c.noClass) << log.Text();
    EXPECT_EQ(log.Text().find("no level (\"LVL=\"") != std::string::npos, c.noLevel) << log.Text();
  }
}

}  // namespace

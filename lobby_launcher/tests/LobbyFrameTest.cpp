// Frames to the platform's server: the header's fields, the size limit, and the trace's dump.
#include "lobby_launcher/LobbyFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "network/CNetMsg.h"
#include "tests/support/SourceTree.h"

namespace {

using harbrix::BuildFrame;
using harbrix::HeaderDump;

// Builds frames from two ids, two numbers and a body, then compares their bytes and the readable
// dump made of them. A frame is 34 header bytes followed by the unchanged body. The header test
// and the golden dump share this sample body, so changing it also changes the expected length and
// the golden file.
std::string Body() {
  CNetMsg message;
  message.Set("WINNERID", "7");
  message.Set("Action", "STOS");
  return std::string(message.Serialize());
}

TEST(LobbyFrameTest, TheHeaderCarriesTheLaunchersIdsAndTheTotalLength) {
  const auto frame = BuildFrame("Launcher", "PLATFORM", 3, 0xFFFFFFFF, Body());
  ASSERT_TRUE(frame);
  const std::vector<std::uint8_t> head(frame->begin(), frame->begin() + 34);
  // Numbers are stored low byte first and ids are cut to four characters. The total of 69 is 34
  // header bytes plus 35 of body.
  const std::vector<std::uint8_t> expected{0x22, 0,    1,   0,   69,  0,   0, 0, 0, 0, 'L',  'a',
                                           'u',  'n',  'P', 'L', 'A', 'T', 3, 0, 0, 0, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0,   0,   0,   0,   0, 0, 0, 0};
  EXPECT_EQ(head, expected);
  EXPECT_EQ(std::string(frame->begin() + 34, frame->end()), Body());
}

TEST(LobbyFrameTest, ABodyThatWouldPassTheFourKilobyteFrameIsRefused) {
  // 34 + 4062 is exactly 4096; one more byte gives no frame.
  EXPECT_EQ(BuildFrame("Laun", "DEST", 0, 0, std::string(4062, 'x'))->size(), 4096u);
  EXPECT_FALSE(BuildFrame("Laun", "DEST", 0, 0, std::string(4063, 'x')));
}

TEST(LobbyFrameTest, TheDumpMatchesTheGoldenOne) {
  const std::filesystem::path golden =
      test_support::SourceFile("lobby_launcher/tests/data/HeaderDump.txt");
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  // An unreadable golden file would also give an empty text, so the test stops here before
  // comparing.
  ASSERT_FALSE(expected.str().empty());
  EXPECT_EQ(HeaderDump(*BuildFrame("Launcher", "PLATFORM", 3, 0xFFFFFFFF, Body())), expected.str());
}

TEST(LobbyFrameTest, ALockCodeTravelsButIsNotDumped) {
  CNetMsg message;
  message.Set("LockCode", "secret-lock");
  const std::string body(message.Serialize());
  const std::string dump = HeaderDump(*BuildFrame("Laun", "DEST", 0, 0, body));
  EXPECT_NE(dump.find("\tNom LockCode Valeur *** \r\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("secret-lock"), std::string::npos);
}

TEST(LobbyFrameTest, AnEmptyBodyIsDumpedAsNoDataAndShortIdsKeepTheirZeroes) {
  const std::string dump = HeaderDump(*BuildFrame("Laun", "AB", 0, 0, ""));
  // The length 21 is passed because the text contains zero bytes, at which a plain literal would
  // end.
  EXPECT_NE(dump.find(std::string("\tDestID       AB\0\0 \r\n", 21)), std::string::npos);
  EXPECT_TRUE(dump.ends_with("\r\npas de données \r\n"));
  // 33 bytes are one short of a header, so there is nothing to dump.
  EXPECT_EQ(HeaderDump(std::vector<std::uint8_t>(33)), "");
}

}  // namespace

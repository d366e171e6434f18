// The parameters as the component stores them: field widths cut on character boundaries, atol's
// numbers, the names without case.
#include "lobby_launcher/LaunchParameters.h"

#include <gtest/gtest.h>

namespace {

using harbrix::ComponentSettings;
using harbrix::CutToField;
using harbrix::DecimalOf;
using harbrix::LaunchParameters;
using harbrix::StoreParameter;

// Feeds the launcher names and texts and checks what lands in its launch parameters and component
// settings. The tests begin with the two helpers, the cut to a field's width and the decimal
// reading, then go through StoreParameter, which picks the field by name in one of the two
// structures it is given. A width counts one byte that the text cannot use, so width 4 keeps at
// most 3 bytes.
TEST(LaunchParametersTest, TextsAreCutToTheirFieldOnACharacterBoundary) {
  EXPECT_EQ(CutToField("abcdef", 4), "abc");
  EXPECT_EQ(CutToField("abc", 4), "abc");
  // "é" is two bytes: a cut inside it drops the whole character.
  EXPECT_EQ(CutToField("ab\xC3\xA9", 4), "ab");
  // The euro sign takes three bytes and needs 4 with the letter before it, but width 4 leaves room
  // for 3, so the whole sign goes. The literal is split because the hex escape would otherwise
  // take the b as another digit.
  EXPECT_EQ(CutToField("a\xE2\x82\xAC"
                       "b",
                       4),
            "a");
  EXPECT_EQ(CutToField("a\xE2\x82\xAC"
                       "b",
                       5),
            "a\xE2\x82\xAC");
  EXPECT_EQ(CutToField("\xC3\xA9", 2), "");
}

TEST(LaunchParametersTest, NumbersAreReadAsTheCRuntimeReadsThem) {
  // Reading skips leading blanks, stops at the first character that is no digit and stays at the
  // 32-bit limits when the number is too large. The smallest value is written as a subtraction
  // because 2147483648 does not fit a 32-bit int before the minus applies.
  const std::pair<const char*, std::int32_t> cases[] = {{"42", 42},
                                                        {"  -17x", -17},
                                                        {"+8", 8},
                                                        {"abc", 0},
                                                        {"", 0},
                                                        {"99999999999", 2147483647},
                                                        {"-99999999999", -2147483647 - 1}};
  for (const auto& [text, number] : cases) EXPECT_EQ(DecimalOf(text), number) << text;
}

TEST(LaunchParametersTest, EachNameFillsItsFieldAtItsWidth) {
  LaunchParameters launch;
  ComponentSettings settings;
  EXPECT_TRUE(StoreParameter("playername", std::string(100, 'n'), &launch, &settings));
  EXPECT_TRUE(StoreParameter("HOSTIPADDRESS", std::string(40, '1'), &launch, &settings));
  EXPECT_TRUE(StoreParameter("INFO_GAME", std::string(5000, 'i'), &launch, &settings));
  EXPECT_TRUE(StoreParameter("ENDURL", std::string(2000, 'e'), &launch, &settings));
  EXPECT_TRUE(StoreParameter("ERRURL", std::string(300, 'u'), &launch, &settings));
  EXPECT_TRUE(StoreParameter("LOCKCODE", std::string(3000, 'l'), &launch, &settings));
  EXPECT_EQ(launch.playerName.size(), 64u);
  EXPECT_EQ(launch.hostAddress.size(), 32u);
  EXPECT_EQ(launch.gameInfo.size(), 4096u);
  EXPECT_EQ(launch.endUrl.size(), 1023u);
  EXPECT_EQ(settings.errorUrl.size(), 255u);
  // Unlike the fields above, the lock code comes back whole at this length.
  EXPECT_EQ(settings.lockCode.size(), 3000u);
}

TEST(LaunchParametersTest, OnlyOneMakesAHostAndNonzeroChecksTheAddress) {
  LaunchParameters launch;
  ComponentSettings settings;
  // The host flag compares text, not a number: "01" would read as one but makes no host. The
  // address check below goes by the number, so "2" sets it and "no", read as 0, clears it.
  for (const auto& [value, host] : {std::pair{"1", true}, std::pair{"true", false}, std::pair{"01", false}}) {
    StoreParameter("ISHOST", value, &launch, &settings);
    EXPECT_EQ(launch.host, host) << value;
  }
  StoreParameter("CHECKHOSTIPADDRESS", "2", &launch, &settings);
  EXPECT_TRUE(settings.checkHostAddress);
  StoreParameter("CHECKHOSTIPADDRESS", "no", &launch, &settings);
  EXPECT_FALSE(settings.checkHostAddress);
  StoreParameter("GUIDGAME", "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}", &launch, &settings);
  EXPECT_EQ(launch.game.Format(), "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
  // A text that is no GUID replaces the earlier one with the default GUID instead of leaving it in
  // place.
  StoreParameter("GUIDGAME", "not a guid", &launch, &settings);
  EXPECT_EQ(launch.game, platform::Guid());
  EXPECT_FALSE(StoreParameter("SOMETHINGELSE", "x", &launch, &settings));
}

}  // namespace

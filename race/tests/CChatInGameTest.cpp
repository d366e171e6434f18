// The in-game chat: typing within forty characters in both modes, the editing keys, keys that type
// nothing, the history of ten lines with their times and colours, and the quick messages.
#include "race/CChatInGame.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "tests/support/InputTestSupport.h"

namespace {

namespace keys = platform::key;

// Each test gets its own fixture object, so typed text, insert mode, history and quick messages
// never carry over from one test to the next.
class ChatInGameTest : public ::testing::Test {
 protected:
  // Types the text, one character per key press (the A key typing each character).
  void Type(const std::string& text) {
    // The cast keeps characters above 127 from turning negative where char is signed.
    for (const char c : text) chat->HandleKey(keys::kA, static_cast<unsigned char>(c));
  }

  std::int64_t now = 0;
  // Members are built in the order declared: the clock's callback reads `now`, and the chat is
  // constructed from the clock, so neither can move below its user.
  framework::GameClock clock{[this] { return now; }};
  NodRef<CChatInGame> chat = NodRef<CChatInGame>::Adopt(new CChatInGame(clock));
};

TEST_F(ChatInGameTest, FortyFiveCharactersLeaveFortyInBothModes) {
  // 39 + 6 = 45 characters: B takes the 40th place, then C to G arrive with the line already full.
  const std::string typed = std::string(39, 'a') + "BCDEFG";
  Type(typed);
  EXPECT_EQ(chat->GetInputText(), std::string(39, 'a') + "G") << "overwrite: the last keys replace the 40th";
  EXPECT_EQ(chat->GetCursor(), 39u);

  chat->ClearInput();
  // The switch to insert mode relies on a new chat starting in overwrite mode. With the line full,
  // C goes in before B at index 39, making 41 characters, and the cut drops B; the same repeats up
  // to G.
  chat->HandleKey(keys::kInsert);
  ASSERT_TRUE(chat->IsInsertMode());
  Type(typed);
  EXPECT_EQ(chat->GetInputText(), std::string(39, 'a') + "G") << "insert: each goes before the 40th, cut back";
  EXPECT_EQ(chat->GetCursor(), 39u);
}

TEST_F(ChatInGameTest, TheEditingKeysMoveTheCursorAndRemoveCharacters) {
  struct Case {
    const char* name;
    int key;
    // Counted in presses of Right from the start of the line, so it must stay within 0 to 4 for
    // "abcd".
    std::size_t cursorBefore;
    const char* text;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"backspace removes the character before the cursor", keys::kBackspace, 2, "acd", 1},
      {"backspace at 0 changes nothing", keys::kBackspace, 0, "abcd", 0},
      {"delete removes the character at the cursor", keys::kDelete, 1, "acd", 1},
      {"delete at the end changes nothing", keys::kDelete, 4, "abcd", 4},
      {"home", keys::kHome, 3, "abcd", 0},
      {"end", keys::kEnd, 1, "abcd", 4},
      {"left stops at 0", keys::kLeft, 0, "abcd", 0},
      {"left", keys::kLeft, 2, "abcd", 1},
      {"right stops at the end", keys::kRight, 4, "abcd", 4},
      {"right", keys::kRight, 2, "abcd", 3},
  };
  for (const Case& c : cases) {
    chat->ClearInput();
    Type("abcd");
    // Home followed by counted Rights puts the cursor at a known place, as typing leaves it at the
    // end.
    chat->HandleKey(keys::kHome);
    for (std::size_t i = 0; i < c.cursorBefore; ++i) chat->HandleKey(keys::kRight);
    chat->HandleKey(c.key);
    EXPECT_EQ(chat->GetInputText(), c.text) << c.name;
    EXPECT_EQ(chat->GetCursor(), c.cursor) << c.name;
  }
}

TEST_F(ChatInGameTest, OverwriteReplacesAtTheCursorAndInsertShiftsTheRest) {
  Type("abcd");
  chat->HandleKey(keys::kHome);
  Type("X");
  EXPECT_EQ(chat->GetInputText(), "Xbcd");
  // The cursor stands at 1 after X, so Y pushes "bcd" right instead of replacing the b.
  chat->HandleKey(keys::kInsert);
  Type("Y");
  EXPECT_EQ(chat->GetInputText(), "XYbcd");
  EXPECT_EQ(chat->GetCursor(), 2u);
}

TEST_F(ChatInGameTest, KeysAreTypedAsTheKeyboardTranslatesThem) {
  input_test::InputRig rig;
  rig.source.Press(keys::kA, 'q');
  rig.source.Press(keys::kF1);
  // The presses must be polled before HandleKey, which is given no character here and takes it
  // from the keyboard's state.
  rig.Poll();
  chat->HandleKey(keys::kA);
  chat->HandleKey(keys::kF1);
  EXPECT_EQ(chat->GetInputText(), "q") << "F1 types nothing";
  EXPECT_EQ(chat->GetCursor(), 1u);
}

TEST_F(ChatInGameTest, TheHistoryKeepsTenLinesNewestFirstWithTimeAndColour) {
  // Time and colour both derive from i, so a line paired with another's values would show: the
  // last, i = 10, has 10000 and 0x100 + 10 = 0x10A.
  for (int i = 0; i < 11; ++i) {
    clock.GameTime = 1000 * i;
    chat->AddLine("skipper" + std::to_string(i), "line " + std::to_string(i), 0x100u + static_cast<std::uint32_t>(i));
  }
  ASSERT_EQ(chat->GetLineCount(), 10u);
  const CChatInGame::Line newest = chat->GetLine(0);
  EXPECT_EQ(newest.text, "SKIPPER10> line 10");
  EXPECT_EQ(newest.time, 10000u);
  EXPECT_EQ(newest.colour, 0x10Au);
  EXPECT_EQ(chat->GetLine(9).text, "SKIPPER1> line 1") << "the eleventh line pushed the first out";
  // An index past the last line yields an empty line rather than a failure.
  EXPECT_EQ(chat->GetLine(10).text, "");

  chat->CutHistory(3);
  EXPECT_EQ(chat->GetLineCount(), 3u);
  EXPECT_EQ(chat->GetLine(2).text, "SKIPPER8> line 8");
}

TEST_F(ChatInGameTest, OwnAndReceivedLinesNameTheirSender) {
  chat->AddLine(CChatInGame::kOwnSender, "text", CChatInGame::kOwnColour);
  // The own sender has a space before the bracket, which a named sender lacks.
  EXPECT_EQ(chat->GetLine(0).text, "YOU > text");
  chat->ReceiveLine("Anna", "hello", 0xFF0020);
  EXPECT_EQ(chat->GetLine(0).text, "ANNA> hello");
  EXPECT_EQ(chat->GetLine(0).colour, 0xFF0020u);
  chat->ReceiveLine(std::string(100, 'n'), "x", 0);
  EXPECT_EQ(chat->GetLine(0).text, std::string(79, 'N') + "> x") << "the sender is cut to 79 characters";
}

TEST_F(ChatInGameTest, QuickMessagesStoreTheTypedLine) {
  Type("Starboard!");
  chat->SetQuickMessage(3);
  // Slot 10 is out of range: it reads back empty below, and slot 0 shows that the text did not
  // land there instead.
  chat->SetQuickMessage(10);
  EXPECT_EQ(chat->GetQuickMessage(3), "Starboard!");
  EXPECT_EQ(chat->GetQuickMessage(0), "");
  EXPECT_EQ(chat->GetQuickMessage(10), "");
}

}  // namespace

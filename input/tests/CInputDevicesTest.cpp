// Keyboard snapshots, edges, held key, auto-repeat, key names, and the mouse, with injected input.
#include <gtest/gtest.h>

#include "input/KeyNames.h"
#include "tests/support/InputTestSupport.h"

namespace {

using input_test::InputRig;
using namespace input_test::keys;

// An edge compares one poll with the poll before it: a key counts as gone down only in the first
// poll that sees it pressed, and as gone up only in the first that sees it released. The three
// polls here walk through press, hold and release of one key.
TEST(InputKeyboardTest, HeldKeysAndEdgesBetweenTwoPolls) {
  InputRig rig;
  CInputKeyboard& keyboard = rig.Keyboard();
  rig.source.Press(kA);
  rig.Poll();
  EXPECT_TRUE(keyboard.IsDown(kA));
  EXPECT_EQ(keyboard.GetInput(kA), 1);
  EXPECT_TRUE(keyboard.WentDown(kA));
  EXPECT_EQ(keyboard.GetFirstWentDown(), kA);
  // The searches for a first key answer -1 when there is none.
  EXPECT_EQ(keyboard.GetFirstWentUp(), -1);

  rig.Poll();  // still held: no edge
  EXPECT_TRUE(keyboard.IsDown(kA));
  EXPECT_FALSE(keyboard.WentDown(kA));
  EXPECT_EQ(keyboard.GetFirstWentDown(), -1);

  rig.source.Release(kA);
  rig.Poll();
  EXPECT_FALSE(keyboard.IsDown(kA));
  EXPECT_TRUE(keyboard.WentUp(kA));
  EXPECT_EQ(keyboard.GetFirstWentUp(), kA);
  // Codes outside the keyboard, above it or negative, read as not pressed, so callers need no
  // range check.
  EXPECT_EQ(keyboard.GetInput(300), 0);
  EXPECT_FALSE(keyboard.IsDown(-1));
}

// The search takes the highest group of four codes with a key down, then the lowest code inside
// it. Left (203) beats A, which lies in a lower group; once 200 is pressed too, both are in the
// group 200 to 203 and 200 wins.
TEST(InputKeyboardTest, HeldKeyIsTheLowestOfTheHighestGroup) {
  InputRig rig;
  EXPECT_EQ(rig.Keyboard().GetFirstDown(), -1);
  rig.source.Press(kA);
  rig.source.Press(kLeft);
  rig.Poll();
  EXPECT_EQ(rig.Keyboard().GetFirstDown(), kLeft);
  rig.source.Press(kLeft - 3);  // 200, Up: the same group of four, lower
  rig.Poll();
  EXPECT_EQ(rig.Keyboard().GetFirstDown(), 200);
  rig.source.ReleaseAll();
  rig.Poll();
  EXPECT_EQ(rig.Keyboard().GetFirstDown(), -1);
}

// A repeat comes once more than the interval has passed since the last one. With polls 10 ms apart
// and an interval of 250, the poll at 250 is not yet late enough and the one at 260 reports the
// key. Counting starts again from there: 510 is exactly 250 later, so 520 is next, then 780.
TEST(InputKeyboardTest, AutoRepeatReportsTheHeldKeyEveryInterval) {
  InputRig rig;
  CInputKeyboard& keyboard = rig.Keyboard();
  keyboard.SetRepeatInterval(250);
  rig.source.Press(kA);
  rig.source.Press(kLeft);
  std::vector<int> pressedAt;
  for (int ms = 0; ms <= 800; ms += 10) {
    rig.source.SetTime(ms);
    rig.Poll();
    if (keyboard.GetFirstWentDown() == kLeft) pressedAt.push_back(ms);
  }
  // The press itself reports "A" (the lowest new key); the repeats report the held key.
  EXPECT_EQ(pressedAt, (std::vector<int>{260, 520, 780}));
  EXPECT_EQ(keyboard.GetFirstWentUp(), -1);

  // Both keys stay pressed. With the interval still at 250 the next repeat would fall at 1040, so
  // the loop must run well past that time to show that zero turns repeating off.
  keyboard.SetRepeatInterval(0);  // menus closed: no repeat
  for (int ms = 800; ms <= 1400; ms += 10) {
    rig.source.SetTime(ms);
    rig.Poll();
    EXPECT_EQ(keyboard.GetFirstWentDown(), -1) << ms;
  }
}

TEST(InputKeyboardTest, TheRepeatKeyIsTheHeldKeyOfEveryPollWhileRepeatingIsOn) {
  InputRig rig;
  CInputKeyboard& keyboard = rig.Keyboard();
  rig.source.Press(kLeft);
  rig.Poll();
  EXPECT_EQ(keyboard.GetRepeatKey(), -1) << "repeating is off";
  // Repeating is switched on while the key is already held: no new press is needed for it to
  // become the repeat key.
  keyboard.SetRepeatInterval(250);
  for (int ms = 0; ms <= 300; ms += 50) {
    rig.source.SetTime(ms);
    rig.Poll();
    EXPECT_EQ(keyboard.GetRepeatKey(), kLeft) << "between the repeats too, at " << ms;
  }
  rig.source.ReleaseAll();
  rig.Poll();
  EXPECT_EQ(keyboard.GetRepeatKey(), -1) << "nothing held";
}

// Suspending freezes the state instead of clearing it: a key held at that moment still reads as
// down, and a release in the meantime shows only with the first poll after resuming.
TEST(InputKeyboardTest, SuspendedKeyboardKeepsItsLastSnapshot) {
  InputRig rig;
  rig.source.Press(kA);
  rig.Poll();
  rig.manager->SetSuspendedAll(true);
  // Released at the source only, so that the source and the snapshot differ; otherwise a poll that
  // wrongly read the source would go unnoticed.
  rig.source.Release(kA);
  // The keyboard is polled directly to see its return value, -1 while suspended.
  EXPECT_EQ(rig.Keyboard().Poll(), -1);
  EXPECT_TRUE(rig.Keyboard().IsDown(kA));
  rig.manager->SetSuspendedAll(false);
  rig.Poll();
  EXPECT_FALSE(rig.Keyboard().IsDown(kA));
}

TEST(InputKeyboardTest, TranslateKeyGivesNoCharacterForModifiersOrCursorKeys) {
  InputRig rig;
  rig.source.Press(kLeftShift);
  // Only this press is given a character, which TranslateKey hands back; the shift and cursor keys
  // are down as well but translate to 0.
  rig.source.Press(kA, 'A');
  rig.source.Press(kLeft);
  rig.Poll();
  EXPECT_EQ(rig.Keyboard().TranslateKey(kA), 'A');
  EXPECT_EQ(rig.Keyboard().TranslateKey(kLeftShift), 0);
  EXPECT_EQ(rig.Keyboard().TranslateKey(kLeft), 0);
}

// One key code with its expected names in language 0 (English) and language 1 (French); an empty
// text means the key has no name in that language.
struct NameCase {
  int code;
  const char* english;
  const char* french;
};

// Codes stand for key positions, so the letters differ by layout: code 16 is Q in English and A in
// French. The table also holds codes without a name and codes out of range (256 and -1), which
// must give an empty text and not a null pointer, since EXPECT_STREQ tells the two apart.
TEST(KeyNamesTest, EnglishAndFrenchNamesByCode) {
  const NameCase cases[] = {
      {0, "", ""},
      {1, "Escape", "ECHAP"},
      {11, "0", "0"},
      {12, "Minus", "MOINS"},
      {14, "Back", "RETOUR"},
      {16, "Q", "A"},
      {17, "W", "Z"},
      {26, "Bracket", ""},
      {27, "Bracket", "$"},
      {30, "A", "Q"},
      {39, "SemiColon", "M"},
      {40, "Apostrophe", ""},
      {41, "Grave", ""},
      {43, "BackSlash", "*"},
      {44, "Z", "W"},
      {50, "M", ","},
      {53, "Slash", "!"},
      {56, "Menu", "MENU GAUCHE"},
      {74, "Substract", "PAVE MOINS"},
      {78, "Add", "PAVE PLUS"},
      {84, "", ""},
      {86, "", "<"},
      {87, "F11", "F11"},
      {100, "F13", "F13"},
      {123, "No Convert", "PAS DE CONVERTION"},
      {156, "Pad Enter", "PAVE ENTREE"},
      {157, "Right Ctrl", "CTRL DROIT"},
      {184, "Menu", "RMENU"},
      {199, "Home", "DEBUT"},
      {201, "Prior", "PRECEDENT"},
      {203, "Left", "GAUCHE"},
      {209, "Next", "SUIVANT"},
      {211, "Delete", "EFFACER"},
      {219, "Window", "WINDOWS GAUCHE"},
      {221, "Application", "APPLICATIONS"},
      {222, "", ""},
      {255, "", ""},
      {256, "", ""},
      {-1, "", ""},
  };
  InputRig rig;
  for (const NameCase& c : cases) {
    EXPECT_STREQ(detail::KeyName(c.code, 0), c.english) << c.code;
    EXPECT_STREQ(detail::KeyName(c.code, 1), c.french) << c.code;
    // Set anew for each case because the previous one ended with language 2. The same keyboard
    // follows the change at once, so names depend on the language at the time of the call.
    rig.manager->SetLanguage(1);
    EXPECT_EQ(rig.Keyboard().GetInputNameText(c.code), c.french) << c.code;
    rig.manager->SetLanguage(2);  // unknown languages read as English
    EXPECT_EQ(rig.Keyboard().GetInputNameText(c.code), c.english) << c.code;
  }
}

TEST(InputMouseTest, RelativeAxesButtonsAndNames) {
  InputRig rig;
  CInputMouse& mouse = rig.Mouse();
  rig.source.Move(5, -3);
  rig.source.SetButton(1, true);
  rig.Poll();
  // Codes 256 and 257 read the two movement values of the last poll, with their sign; the small
  // codes read buttons.
  EXPECT_EQ(mouse.GetInput(256), 5);
  EXPECT_EQ(mouse.GetInput(257), -3);
  EXPECT_EQ(mouse.GetInput(258), 0);
  EXPECT_EQ(mouse.GetInput(259), 0);
  // A pressed mouse button reads 0x80 where a pressed key reads 1, so code that handles both
  // devices should test for non-zero.
  EXPECT_EQ(mouse.GetInput(1), 0x80);
  EXPECT_EQ(mouse.GetInput(4), 0);
  EXPECT_TRUE(mouse.ButtonWentDown(1));
  EXPECT_TRUE(mouse.HasMoved());
  EXPECT_EQ(mouse.GetFirstDown(), 1);

  rig.source.SetButton(1, false);
  rig.Poll();  // no movement this frame reads 0 even though the last frame moved
  EXPECT_EQ(mouse.GetInput(256), 0);
  EXPECT_FALSE(mouse.HasMoved());
  EXPECT_TRUE(mouse.ButtonWentUp(1));
  // The release of a button is enough to count as a change, even without movement.
  EXPECT_TRUE(mouse.HasChanged());

  // Names count from 1 while codes count from 0: button 0 is "Mouse 1" and button 2 is "Souris 3".
  EXPECT_EQ(mouse.GetInputNameText(0), "Mouse 1");
  rig.manager->SetLanguage(1);
  EXPECT_EQ(mouse.GetInputNameText(2), "Souris 3");

  rig.manager->SetSuspendedAll(true);
  // Pressed only after suspending, so the refused poll must leave button 0 reading 0.
  rig.source.SetButton(0, true);
  EXPECT_EQ(mouse.Poll(), -1);
  EXPECT_EQ(mouse.GetInput(0), 0);
}

TEST(InputMouseTest, AxisRangesComeFromTheWindowsClientArea) {
  InputRig rig;
  struct Case {
    int axis, min, max;
  };
  for (const Case c : {Case{1, 0, 640}, Case{2, 0, 480}, Case{3, -1, 1}, Case{0, -1, 1}}) {
    // Starts from 7, which no case expects, so a call that leaves either output unwritten fails
    // the test.
    int min = 7, max = 7;
    rig.Mouse().GetAxisRange(c.axis, &min, &max);
    EXPECT_EQ(min, c.min) << "axis " << c.axis;
    EXPECT_EQ(max, c.max) << "axis " << c.axis;
  }
}

// The mouse reads movement past the window's edges only through the relative pointer, which it
// holds while it reads: not while the game window is inactive (devices suspended), nor once the
// mouse is deactivated or gone.
TEST(InputMouseTest, RelativePointerIsHeldExactlyWhileTheMouseReads) {
  InputRig rig;
  EXPECT_TRUE(rig.source.relative) << "a new mouse reads";
  // The steps run in order on one manager and build on each other; `relative` is the state
  // expected after all steps so far.
  struct Step {
    const char* what;
    void (*apply)(CInputManager&);
    bool relative;
  };
  // The pointer is held only while two conditions are both true: devices not suspended and mouse
  // active. Switching the mouse on while still suspended therefore does not take it; the later
  // resume does.
  const Step steps[] = {
      {"window inactive", [](CInputManager& m) { m.SetSuspendedAll(true); }, false},
      {"window active", [](CInputManager& m) { m.SetSuspendedAll(false); }, true},
      {"mouse off", [](CInputManager& m) { m.ActivateMouse(false, 0); }, false},
      {"inactive, mouse off", [](CInputManager& m) { m.SetSuspendedAll(true); }, false},
      {"mouse on, still inactive", [](CInputManager& m) { m.ActivateMouse(true, 0); }, false},
      {"active again", [](CInputManager& m) { m.SetSuspendedAll(false); }, true},
      {"devices gone", [](CInputManager& m) { m.DestroyAllDevices(); }, false},
  };
  for (const Step& step : steps) {
    step.apply(*rig.manager);
    EXPECT_EQ(rig.source.relative, step.relative) << step.what;
  }
}

}  // namespace

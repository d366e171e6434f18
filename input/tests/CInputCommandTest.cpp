// Commands and triggers (one-shot, combinations, strict modifiers, rebinding with the swap) and
// the input manager's command stack and capture, with injected input.
#include <gtest/gtest.h>

#include "input/CAxisTrigger.h"
#include "input/CInputCommand.h"
#include "input/CKeyStateTrigger.h"
#include "input/CKeyTrigger.h"
#include "tests/support/InputTestSupport.h"

namespace {

using input_test::InputRig;
using namespace input_test::keys;

// Drives commands, triggers and the input manager with scripted input. Each test binds keys, sets
// what the rig's source reports, polls, and then checks which commands are active or what a
// capture bound. Releases and one-shot presses depend on the difference between successive polls,
// so the number and order of Frame calls matter as much as the keys in them.
class InputCommandTest : public testing::Test {
 protected:
  // Pushes a command bound to one key, non-strict, and returns it (the manager owns it).
  CInputCommand* Bound(int id, int key) {
    // Allocated with new because PushCommand takes ownership. The returned pointer is good until
    // the command is removed or the manager goes.
    auto* command = new CInputCommand(id);
    command->AddKeyTrigger(&rig.Keyboard(), key, false);
    rig.manager->PushCommand(command);
    return command;
  }
  // Polls with exactly these keys down.
  void Frame(std::initializer_list<int> keys) {
    // Releasing everything first makes each frame stand alone: a key not listed comes up, and
    // Frame({}) is how a test produces a release.
    rig.source.ReleaseAll();
    for (int key : keys) rig.source.Press(key);
    rig.Poll();
  }

  // GoogleTest builds a new fixture for each test, so no command or key state carries over.
  InputRig rig;
};

TEST_F(InputCommandTest, OneShotFiresOncePerPress) {
  CInputCommand* command = Bound(1, kA);
  command->SetOneShot(true);
  int active = 0;
  // The key stays down for ten polls, yet only the first may count, hence the total of 1.
  for (int frame = 0; frame < 10; ++frame) {
    Frame({kA});
    active += command->IsActive() ? 1 : 0;
  }
  EXPECT_EQ(active, 1);
  // A poll with the key up is what lets the one-shot command fire again.
  Frame({});
  EXPECT_FALSE(command->IsActive());
  Frame({kA});
  EXPECT_TRUE(command->IsActive());
}

TEST_F(InputCommandTest, EveryTriggerMustHold) {
  CInputCommand command(1);
  EXPECT_FALSE(command.IsActive());  // no trigger, never active
  command.AddKeyTrigger(&rig.Keyboard(), kLeftCtrl, false);
  // A non-strict key adds a trigger of its own, so the result is the new count, 2. The strict test
  // below expects 1 for the same call.
  EXPECT_EQ(command.AddKeyTrigger(&rig.Keyboard(), kA, false), 2);
  Frame({kA});
  EXPECT_FALSE(command.IsActive());
  Frame({kA, kLeftCtrl});
  EXPECT_TRUE(command.IsActive());
  Frame({kA, kLeftCtrl, kLeftShift});  // non-strict: other keys do not matter
  EXPECT_TRUE(command.IsActive());
}

TEST_F(InputCommandTest, StrictModifierCombination) {
  CInputCommand ctrlA(1);
  ctrlA.AddKeyTrigger(&rig.Keyboard(), kLeftCtrl, true);
  EXPECT_EQ(ctrlA.AddKeyTrigger(&rig.Keyboard(), kA, true), 1);  // joins the combination

  Frame({kLeftCtrl, kA});
  EXPECT_TRUE(ctrlA.IsActive());
  // Ctrl is in the pattern but up, so its byte is 0 against 0x80 and the match fails. In the next
  // frame Shift fails the other way, 0x80 against 0.
  Frame({kA});
  EXPECT_FALSE(ctrlA.IsActive());
  Frame({kLeftCtrl, kA, kLeftShift});
  EXPECT_FALSE(ctrlA.IsActive());

  // Only Shift leaves the comparison. The S key pressed further down still breaks the match.
  ctrlA.AddIgnoredKey(&rig.Keyboard(), kLeftShift);
  Frame({kLeftCtrl, kA, kLeftShift});
  EXPECT_TRUE(ctrlA.IsActive());
  Frame({kLeftCtrl, kA, kS});
  EXPECT_FALSE(ctrlA.IsActive());
}

TEST_F(InputCommandTest, CloneOfACombinationIsASingleKey) {
  CKeyStateTrigger trigger(&rig.Keyboard(), kLeftCtrl);
  trigger.SetStrict(true);
  trigger.AddKey(kA);
  std::unique_ptr<CInputTrigger> copy = trigger.Clone();
  // Equality looks at kind, device and code only, so the single-key copy equals the strict two-key
  // original.
  EXPECT_TRUE(copy->Equals(trigger));
  // The copy reads Ctrl alone and holds. The original fails because A is up and S is down.
  Frame({kLeftCtrl, kS});
  EXPECT_TRUE(copy->IsActive());
  EXPECT_FALSE(trigger.IsActive());
  EXPECT_EQ(copy->GetName(), "Left Ctrl");
}

TEST_F(InputCommandTest, AxisAndButtonTriggers) {
  CInputCommand command(1);
  // The axis must lie from 3 to 10: a movement of 5 passes, and 11 fails the whole command
  // although the button was not released.
  command.AddAxisTrigger(&rig.Mouse(), 256, 3, 10);
  command.AddButtonTrigger(&rig.Mouse(), 0);
  rig.source.Move(5, 0);
  rig.source.SetButton(0, true);
  rig.Poll();
  EXPECT_TRUE(command.IsActive());
  rig.source.Move(11, 0);
  rig.Poll();
  EXPECT_FALSE(command.IsActive());
  CKeyTrigger detached(nullptr, 0);
  CAxisTrigger detachedAxis(nullptr, 256, -1, 1);
  EXPECT_FALSE(detached.IsActive());
  EXPECT_FALSE(detachedAxis.IsActive());
  EXPECT_EQ(detached.GetName(), "");
}

TEST_F(InputCommandTest, BindingAKeyAnotherCommandHoldsSwapsThem) {
  CInputCommand* jump = Bound(10, kS);
  CInputCommand* tack = Bound(11, kSpace);
  // The command that held Space receives the S that jump gives up, so neither is left unbound.
  CInputCommand* swapped = jump->AddTrigger(std::make_unique<CKeyStateTrigger>(&rig.Keyboard(), kSpace));
  EXPECT_EQ(swapped, tack);
  ASSERT_EQ(jump->GetTriggerCount(), 1);
  ASSERT_EQ(tack->GetTriggerCount(), 1);
  EXPECT_EQ(jump->GetTrigger(0)->GetCode(), kSpace);
  EXPECT_EQ(tack->GetTrigger(0)->GetCode(), kS);

  // A free key replaces the binding.
  EXPECT_EQ(jump->AddTrigger(std::make_unique<CKeyStateTrigger>(&rig.Keyboard(), kA)), nullptr);
  EXPECT_EQ(jump->GetTrigger(0)->GetCode(), kA);
  EXPECT_EQ(jump->GetTriggerCount(), 1);
  EXPECT_EQ(jump->GetTrigger(1), nullptr);
  EXPECT_EQ(jump->GetTrigger(-1), nullptr);

  // With no earlier trigger, this command has nothing to give in exchange, so null is expected
  // although tack was given S above.
  CInputCommand unbound(12);
  EXPECT_EQ(unbound.AddTrigger(std::make_unique<CKeyStateTrigger>(&rig.Keyboard(), kS)), nullptr);
  EXPECT_EQ(unbound.GetTriggerCount(), 1);
}

TEST_F(InputCommandTest, NameIsCutAt255Characters) {
  CInputCommand command(1);
  // The result is the stored length plus one: 4 + 1 for "Left", and 255 + 1 for the cut name.
  EXPECT_EQ(command.SetName("Left"), 5);
  EXPECT_EQ(command.SetName(std::string(400, 'x')), 256);
  EXPECT_EQ(command.GetName().size(), 255u);
}

TEST_F(InputCommandTest, StackFindRemoveAndWalk) {
  // Two commands share id 7 to show that the one nearer the top is found first, and the lower one
  // once that is removed.
  CInputCommand* bottom = Bound(7, kA);
  CInputCommand* top = Bound(7, kS);
  Bound(8, kSpace);
  EXPECT_EQ(rig.manager->FindCommand(7), top);
  EXPECT_EQ(rig.manager->FindCommand(99), nullptr);
  EXPECT_EQ(rig.manager->FirstCommand(), bottom);
  EXPECT_EQ(rig.manager->NextCommand(), top);
  EXPECT_EQ(rig.manager->NextCommand()->GetId(), 8);
  EXPECT_EQ(rig.manager->NextCommand(), nullptr);

  rig.manager->RemoveCommand(new CInputCommand(50));  // never pushed: deleted, stack unchanged
  rig.manager->RemoveCommand(nullptr);
  EXPECT_EQ(rig.manager->GetCommandCount(), 3);
  // This deletes the command, so top must not be dereferenced afterwards.
  rig.manager->RemoveCommand(top);
  EXPECT_EQ(rig.manager->GetCommandCount(), 2);
  EXPECT_EQ(rig.manager->FindCommand(7), bottom);
}

TEST_F(InputCommandTest, CaptureTakesReleasedKeysAndEscapeCancels) {
  CInputCommand* tack = Bound(11, kSpace);
  CInputCommand* jump = Bound(10, kS);
  // Starting from a non-null value proves that the cancelled capture really writes null.
  CInputCommand* result = tack;

  Frame({kSpace});  // the press that opened the capture is not taken
  EXPECT_FALSE(rig.manager->CaptureTrigger(jump, &result));

  Frame({kSpace, kEscape});
  EXPECT_FALSE(rig.manager->CaptureTrigger(jump, &result));
  // Both keys come up in the same poll and Escape wins, so jump keeps S.
  Frame({});  // Escape released (with Space): cancelled
  EXPECT_TRUE(rig.manager->CaptureTrigger(jump, &result));
  EXPECT_EQ(result, nullptr);
  ASSERT_EQ(jump->GetTriggerCount(), 1);
  EXPECT_EQ(jump->GetTrigger(0)->GetCode(), kS);

  // A capture needs two polls, one with the key down and one with it up.
  Frame({kSpace});
  Frame({});
  EXPECT_TRUE(rig.manager->CaptureTrigger(jump, &result));
  EXPECT_EQ(result, tack);
  EXPECT_EQ(jump->GetTrigger(0)->GetCode(), kSpace);
  EXPECT_EQ(tack->GetTrigger(0)->GetCode(), kS);

  rig.source.SetButton(2, true);
  rig.Poll();
  // No other command holds this button, so nothing is swapped. Button code 2 is named "Mouse 3".
  rig.source.SetButton(2, false);
  rig.Poll();
  EXPECT_TRUE(rig.manager->CaptureTrigger(jump, &result));
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(jump->GetTrigger(0)->GetKind(), kTriggerKey);
  EXPECT_EQ(jump->GetTrigger(0)->GetName(), "Mouse 3");
}

// While the menus are open the keyboard auto-repeats a held key as pressed and released again.
// A capture must wait for a real release: a key held through the repeats, whether the one that
// opened the capture or Escape, binds nothing and cancels nothing until it comes up.
TEST_F(InputCommandTest, CaptureWaitsForARealReleaseWhileKeysRepeat) {
  constexpr int kRepeatMs = 250;
  constexpr int kStepMs = 10;
  struct Case {
    int held;
    bool cancels;
  };
  for (const Case c : {Case{kReturn, false}, Case{kSpace, false}, Case{kEscape, true}}) {
    SCOPED_TRACE(c.held);
    CInputCommand* jump = Bound(10, kS);
    rig.Keyboard().SetRepeatInterval(kRepeatMs);
    CInputCommand* result = jump;
    int ms = 0;
    // Time runs from 0 to 750 ms in steps of 10, which spans three repeat intervals with the key
    // held throughout.
    for (; ms <= 3 * kRepeatMs; ms += kStepMs) {
      rig.source.SetTime(ms);
      Frame({c.held});
      ASSERT_FALSE(rig.manager->CaptureTrigger(jump, &result)) << "taken while held, at " << ms << " ms";
    }
    // The loop leaves ms at 760, so the release comes one step after the last held frame.
    rig.source.SetTime(ms);
    Frame({});
    EXPECT_TRUE(rig.manager->CaptureTrigger(jump, &result));
    EXPECT_EQ(result, nullptr);
    ASSERT_EQ(jump->GetTriggerCount(), 1);
    // Escape leaves the old S binding in place; the other two keys replace it.
    EXPECT_EQ(jump->GetTrigger(0)->GetCode(), c.cancels ? kS : c.held);
    // Each case pushes its own command, so removing it keeps earlier bindings out of the next
    // case.
    rig.manager->RemoveCommand(jump);
  }
}

TEST_F(InputCommandTest, CreateInputTriggerByDeviceKind) {
  std::unique_ptr<CInputTrigger> key = CreateInputTrigger(kInputKindKeyboard, kA);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetKind(), kTriggerKeyState);
  std::unique_ptr<CInputTrigger> button = CreateInputTrigger(kInputKindMouse, 1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetDevice(), &rig.Mouse());
  EXPECT_EQ(CreateInputTrigger(kInputKindJoystick, 0), nullptr);  // no joystick
  EXPECT_EQ(CreateInputTrigger(7, 0), nullptr);
}

// Stored bindings come from files: a code the device cannot report makes no trigger.
TEST_F(InputCommandTest, CreateInputTriggerRefusesCodesTheDeviceDoesNotHave) {
  struct Case {
    int kind;
    int code;
    bool made;
  };
  // The rows sit on both sides of each limit. For the mouse, 255 falls in the gap between the last
  // button and the first axis, 256.
  const Case cases[] = {
      {kInputKindKeyboard, 0, true},
      {kInputKindKeyboard, 255, true},
      {kInputKindKeyboard, 256, false},
      {kInputKindKeyboard, -1, false},
      {kInputKindKeyboard, 0x7FFFFFFF, false},
      {kInputKindMouse, 0, true},
      {kInputKindMouse, rig.Mouse().GetButtonCount() - 1, true},
      {kInputKindMouse, rig.Mouse().GetButtonCount(), false},
      {kInputKindMouse, 255, false},
      {kInputKindMouse, 256, true},
      {kInputKindMouse, 258, true},
      {kInputKindMouse, 259, false},
      {kInputKindMouse, -1, false},
      {kInputKindMouse, 0x7FFFFFFF, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateInputTrigger(c.kind, c.code) != nullptr, c.made) << c.kind << " " << c.code;
  }
}

TEST(InputManagerTest, DeactivatingAndDestroyingDevices) {
  InputRig rig;
  EXPECT_EQ(rig.manager->GetKeyboardCount(), 1);
  EXPECT_EQ(rig.manager->GetMouseCount(), 1);
  EXPECT_EQ(rig.manager->GetJoystickCount(), 0);
  // The only keyboard stops reading, so no other can take its place and the current one becomes
  // null.
  rig.manager->ActivateKeyboard(false, 0);
  EXPECT_EQ(rig.manager->GetKeyboard(), nullptr);
  rig.manager->ActivateKeyboard(true, 5);  // outside the list
  EXPECT_EQ(rig.manager->GetKeyboard(), nullptr);
  rig.manager->ActivateKeyboard(true, 0);
  ASSERT_NE(rig.manager->GetKeyboard(), nullptr);
  // Deleting the device directly checks that its destruction reaches the manager, which must drop
  // it from the list and as current keyboard.
  delete rig.manager->GetKeyboard();
  EXPECT_EQ(rig.manager->GetKeyboard(), nullptr);
  EXPECT_EQ(rig.manager->GetKeyboardCount(), 0);

  // Without a source there is nothing to create, so Enumerate returns 0.
  CInputManager empty(nullptr);
  EXPECT_EQ(empty.Enumerate(), 0);
  EXPECT_EQ(empty.GetMouse(), nullptr);
}

}  // namespace

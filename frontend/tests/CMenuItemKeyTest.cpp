// Key binding items: the command an identifier names and its key's name, a capture that swaps the
// keys of two commands and shows both new names after the next draw, Escape cancelling it, the
// value blinking on game time while it runs, an unknown identifier, and bindings kept in the
// profile with the engine's default restored, one that no device has refused.
#include "frontend/CMenuItemKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/time/GameClock.h"
#include "frontend/CMenuManager.h"
#include "frontend/tests/ItemFixture.h"
#include "input/CInputCommand.h"
#include "input/CInputTrigger.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

namespace keys = input_test::keys;
using frontend_test::ItemFixture;

// These ids have to match the commands the items look up by identifier: "VKEY_BARRE_P1",
// "VKEY_PAUSE" and "VKEY_VIREMENT" in this order. A different number here would leave the item
// without a command.
constexpr int kHelmCommand = 4097;
constexpr int kPauseCommand = 4107;
constexpr int kTackCommand = 4102;

class KeyItemTest : public ItemFixture {
 protected:
  // Two commands with one key each can swap them, and the third has two keys, which an item cannot
  // show as a single name. No command is bound for "VKEY_QUIT", and tests below rely on that.
  KeyItemTest() {
    Bind(kHelmCommand, {keys::kA});
    Bind(kPauseCommand, {keys::kP});
    Bind(kTackCommand, {keys::kT, keys::kY});
    helm = Add(new CMenuItemKey(page, "VKEY_BARRE_P1", "TITLE"));
    pause = Add(new CMenuItemKey(page, "VKEY_PAUSE", ""));
    manager->ApplyMenuTexts();
  }
  // The clock is shared by the whole process, so the time set by the blink test must not reach the
  // next test.
  ~KeyItemTest() override { framework::TheGameClock().GameTime = 0; }

  // A command of the input manager bound to the keys, one trigger each.
  void Bind(int id, std::initializer_list<int> codes) {
    auto* command = new CInputCommand(id);
    for (const int code : codes) command->AddKeyTrigger(&input.Keyboard(), code, false);
    input.manager->PushCommand(command);
  }
  std::string KeyName(int code) { return input.Keyboard().GetInputNameText(code); }
  // Neither lookup is checked for null: use it only with an id bound above.
  int FirstKey(int id) { return input.manager->FindCommand(id)->GetTrigger(0)->GetCode(); }
  // A key pressed in one frame and released in the next, through the manager's frame.
  void Tap(int code) {
    // Press and release fall into separate frames, 20 ms apart, and m_now keeps growing across
    // calls so that input time never runs backwards.
    input.source.Press(code);
    Step(m_now += 20);
    input.source.Release(code);
    Step(m_now += 20);
  }
  // Whether drawing the item shows its key's name (sprite, label and value).
  bool ValueShown(CMenuItem& item) {
    // The draw is more than a probe: it can also flip the blink and take over a finished capture,
    // so the number of calls matters to a test.
    device.ClearRecord();
    item.Draw(device);
    return device.lists.size() == 3;
  }

  CMenuItemKey* helm = nullptr;
  CMenuItemKey* pause = nullptr;

 private:
  double m_now = 0;
};

TEST_F(KeyItemTest, AnItemShowsTheNameOfItsCommandsSingleKey) {
  EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kA));
  EXPECT_EQ(helm->GetValueText(), KeyName(keys::kA));
  EXPECT_TRUE(helm->IsSaved());
  auto* twoKeys = Add(new CMenuItemKey(page, "VKEY_VIREMENT", ""));
  auto* unknown = Add(new CMenuItemKey(page, "VKEY_NOTHING", ""));
  auto* noCommand = Add(new CMenuItemKey(page, "VKEY_QUIT", ""));
  // Three different causes give the same text: a command with two keys, an identifier that names
  // nothing, and a known identifier whose command is not there.
  for (CMenuItemKey* item : {twoKeys, unknown, noCommand}) {
    SCOPED_TRACE(item->GetIdentifier());
    EXPECT_EQ(item->GetDisplayText(), "Touche non Reconnue");
    item->OnMouseUp(0, 0, 0, 0);
    EXPECT_FALSE(manager->IsCapturingKey()) << "clicks are ignored";
    std::vector<std::uint8_t> record;
    platform::ByteWriter writer(record);
    item->SaveToFile(writer);
    // Not even the identifier is written, so such an item leaves no trace in the profile.
    EXPECT_TRUE(record.empty()) << "no record at all";
  }
}

TEST_F(KeyItemTest, ACaptureSwapsTheClashingKeysAndBothItemsShowThemAfterTheNextDraw) {
  helm->OnKey(keys::kReturn, 0, "");
  ASSERT_TRUE(manager->IsCapturingKey());
  EXPECT_EQ(helm->GetHelpText(), "INFO_LISTEN_KEY");
  // This click comes while the helm's capture runs. It must not redirect the capture to the pause
  // command.
  pause->OnMouseUp(0, 0, 0, 0);
  EXPECT_EQ(manager->GetCaptureCommand(), input.manager->FindCommand(kHelmCommand)) << "one capture at a time";
  // P belongs to the pause command, so the helm takes P and the pause command gets the helm's old
  // A. No command ends up without a key.
  Tap(keys::kP);
  ASSERT_FALSE(manager->IsCapturingKey());
  EXPECT_EQ(FirstKey(kHelmCommand), keys::kP);
  EXPECT_EQ(FirstKey(kPauseCommand), keys::kA);
  EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kA)) << "until drawn";
  // Each item renews its own text in its own draw, so both have to be drawn. The manager's capture
  // command and result are found cleared after that.
  helm->Draw(device);
  pause->Draw(device);
  EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kP));
  EXPECT_EQ(pause->GetDisplayText(), KeyName(keys::kA));
  EXPECT_EQ(helm->GetHelpText(), "TITLE") << "the help line comes back";
  EXPECT_EQ(manager->GetCaptureCommand(), nullptr);
  EXPECT_EQ(manager->GetCaptureResult(), nullptr);
}

TEST_F(KeyItemTest, EscapeEndsACaptureWithoutAChangeAndRestoresTheHelpLine) {
  helm->OnMouseUp(0, 0, 0, 0);
  Tap(keys::kEscape);
  ASSERT_FALSE(manager->IsCapturingKey());
  // The draw after the capture puts the help line back; ending the capture alone is not what the
  // test relies on.
  helm->Draw(device);
  EXPECT_EQ(FirstKey(kHelmCommand), keys::kA);
  EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kA));
  EXPECT_EQ(helm->GetHelpText(), "TITLE");
  ASSERT_NE(helm->GetHelpView(), nullptr);
  EXPECT_EQ(helm->GetHelpView()->GetQuads().GetCount(), 5u) << "\"Sails\" laid out again";
}

TEST_F(KeyItemTest, TheCapturedValueBlinksEvery150MsOfGameTime) {
  helm->OnMouseUp(0, 0, 0, 0);
  // A reference into the global clock: each assignment to `now` moves game time for the items.
  std::int32_t& now = framework::TheGameClock().GameTime;
  now = 1000000;
  // Whether the value starts shown or hidden is taken as found, and later draws are compared with
  // it.
  const bool first = ValueShown(*helm);
  std::vector<bool> shown;
  // The flips come at 151, more than 150 ms after the first draw, and at 302, again 151 later. The
  // draws at 100, 200 and 310 come too early and keep what was there.
  for (const std::int32_t at : {100, 151, 200, 302, 310}) {
    now = 1000000 + at;
    shown.push_back(ValueShown(*helm));
  }
  EXPECT_EQ(shown, (std::vector<bool>{first, !first, !first, first, first}));
  EXPECT_TRUE(ValueShown(*pause) && ValueShown(*pause)) << "another item does not blink";
  auto* unknown = Add(new CMenuItemKey(page, "VKEY_NOTHING", ""));
  // The capture has to end first, and the helm's draw takes in its result, so the blinking checked
  // next cannot stem from a running capture.
  Tap(keys::kEscape);
  helm->Draw(device);
  now = 2000000;
  const bool before = ValueShown(*unknown);
  now = 2000200;
  EXPECT_NE(ValueShown(*unknown), before) << "without a command it blinks while no capture runs";
}

TEST_F(KeyItemTest, ABindingLoadedFromTheProfileSwapsAndResetRestoresTheEnginesDefault) {
  std::vector<std::uint8_t> record;
  platform::ByteWriter writer(record);
  helm->SaveToFile(writer);
  const std::vector<std::uint8_t> saved = record;
  // The record is a 4-byte length, the 13 letters of the identifier with a closing zero, and two
  // 4-byte numbers: the trigger's kind and its code, lowest byte first.
  ASSERT_EQ(saved.size(), 4u + 14u + 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(saved.end() - 8, saved.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 0, static_cast<std::uint8_t>(keys::kA), 0, 0, 0}));
  // Only the code is cut off and replaced by P; length, identifier and kind stay as saved.
  record.resize(record.size() - 4);
  writer.U32(keys::kP);
  platform::ByteReader reader(record);
  ASSERT_TRUE(helm->LoadFromFile(reader).IsRead());
  EXPECT_EQ(FirstKey(kHelmCommand), keys::kP);
  EXPECT_EQ(FirstKey(kPauseCommand), keys::kA) << "the clash rule holds";
  // Loading renews the text at once, whereas after a capture the item waits for its draw.
  EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kP));
  helm->ResetToDefault();
  EXPECT_EQ(FirstKey(kHelmCommand), keys::kA);
  EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kA));
}

// Without a command (no input device) the item keeps the player's record as it was, and reads
// nothing when the next record is another item's.
TEST_F(KeyItemTest, AnItemWithoutACommandHoldsItsOwnRecordAndWritesItBack) {
  auto* quit = Add(new CMenuItemKey(page, "VKEY_QUIT", ""));
  std::vector<std::uint8_t> own;
  platform::ByteWriter writer(own);
  // The length counts 9 letters, but 10 bytes follow because the closing zero is written too.
  writer.U32(9);
  writer.Bytes({reinterpret_cast<const std::uint8_t*>("VKEY_QUIT"), 10});
  // The next test shows an item with a command refusing this very pair. Without a command there is
  // nothing to check it against, so it is kept byte for byte.
  writer.U32(32);
  writer.U32(0x7FFFFFFF);
  platform::ByteReader reader(own);
  ASSERT_TRUE(quit->LoadFromFile(reader).IsRead());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(quit->GetDisplayText(), "Touche non Reconnue");
  std::vector<std::uint8_t> written;
  platform::ByteWriter rewriter(written);
  quit->SaveToFile(rewriter);
  EXPECT_EQ(written, own);

  std::vector<std::uint8_t> other;
  platform::ByteWriter otherWriter(other);
  pause->SaveToFile(otherWriter);
  platform::ByteReader otherReader(other);
  // The result still counts as read although no byte was taken, so the caller can offer the record
  // to another item. The record held from before is dropped, as the empty save below shows.
  ASSERT_TRUE(quit->LoadFromFile(otherReader).IsRead());
  EXPECT_EQ(otherReader.Position(), 0u) << "another item's record is left to it";
  written.clear();
  quit->SaveToFile(rewriter);
  EXPECT_TRUE(written.empty());

  platform::ByteReader again(own);
  // Loaded again because the foreign record has emptied the item; otherwise the reset would have
  // nothing to drop.
  ASSERT_TRUE(quit->LoadFromFile(again).IsRead());
  quit->ResetToDefault();
  quit->SaveToFile(rewriter);
  EXPECT_TRUE(written.empty()) << "a reset holds no record";
}

TEST_F(KeyItemTest, ABindingNoDeviceHasFailsWithTheRecordsErrorAndLeavesTheKey) {
  struct Case {
    std::uint32_t kind;
    std::uint32_t code;
  };
  // The first row pairs a usable key with an unknown kind, so the kind alone must fail. The others
  // keep to kinds and vary the code: 256 is one past what a byte holds, and 0xFFFFFFFF would be -1
  // if read as signed.
  const Case cases[] = {
      {99, keys::kP}, {0, 256}, {0, 0xFFFFFFFF}, {32, 0x7FFFFFFF}, {32, 4}, {32, 255}, {16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.code);
    std::vector<std::uint8_t> record;
    platform::ByteWriter writer(record);
    helm->SaveToFile(writer);
    // Cuts kind and code but keeps length and identifier, so the item still takes the record for
    // its own and goes on to check the binding.
    record.resize(record.size() - 8);
    writer.U32(c.kind);
    writer.U32(c.code);
    platform::ByteReader reader(record);
    const RecordResult failed = helm->LoadFromFile(reader);
    EXPECT_EQ(failed.status, RecordResult::Status::kBadValue);
    EXPECT_EQ(failed.text, "VKEY_BARRE_P1 : Boutton non reconnu");
    // A refused binding changes nothing, so each row starts again from the same key.
    EXPECT_EQ(FirstKey(kHelmCommand), keys::kA);
    EXPECT_EQ(helm->GetDisplayText(), KeyName(keys::kA));
  }
}

}  // namespace

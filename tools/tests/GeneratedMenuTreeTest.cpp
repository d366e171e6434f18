// The game's menu tree on the generated content: its pages and saved items in order, every text in
// both languages, the in-race menu's two quit entries, a missing sprite named in a box, and the
// profiles it keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/CMenuItemCmd.h"
#include "frontend/CMenuItemEnum.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"
#include "tools/tests/GeneratedMenuTreeFixture.h"

namespace stdfs = std::filesystem;

namespace {

// Compared as a whole with the names from GetPages, so a page added, dropped or moved fails the
// test. The first entry is the page current right after Build, the second the one that Update
// moves on to.
const std::vector<std::string> kPages{
    "Chargement", "Accueil",     "Quitter",     "Internet",  "Config",       "Reglages",
    "Commandes",  "OptionsAffichage", "BoatControl", "KraControl", "OtherControl", "InstrumentControl",
    "MenuEndGame", "MenuInGame", "F1Menu",     "ERREUR_LOAD", "Credits1",    "Credits2",
    "Credits3",   "Credits4",    "Credits5",    "Credits6"};

// The tests index records by their place here: 0 and 2 are sliders, 1 is the mouse setting, 3 is
// the rudder key, and the last closes the file. A change of order must be carried into those
// indexes.
const std::vector<std::string> kRecords{
    "MOUSE_SENSIBILTY", "MOUSE_INVERT",     "MUSIC",          "VKEY_BARRE_P1",   "VKEY_BARRE_M1",
    "VKEY_BARRE_ZERO1", "VKEY_VIREMENT",    "VKEY_BARRE_P30", "VKEY_BARRE_M30",  "VKEY_VOILE",
    "VKEY_CHOQUER",     "VKEY_BORDER",      "VKEY_MAKE_PENALTY", "VKEY_CAM_1",   "VKEY_CAM_2",
    "VKEY_CAM_3",       "VKEY_CAM_4",       "VKEY_CAM_5",     "VKEY_ORBIT_RIGHT", "VKEY_ORBIT_LEFT",
    "VKEY_ORBIT_RESET", "VKEY_SEE_LEFT",    "VKEY_SEE_RIGHT", "VKEY_BOATNAME",   "VKEY_PAUSE",
    "VKEY_CHAT_MODE",   "VKEY_SCREENSHOT",  "VKEY_HELP",      "VKEY_QUIT",       "VKEY_INTERFACE",
    "VKEY_RADAR_1",     "VKEY_RADAR_2",     "VKEY_RADAR_3",   "VKEY_RADAR_4",    "VKEY_RADAR_5",
    "VKEY_WIND_ARROW"};

// A profile's records: identifier and body, in file order; reading stops at the first fault.
struct Record {
  std::string identifier;
  // Four bytes for a slider or a choice. A "VKEY_" record has eight: the device, then the key's
  // index, each a 32-bit number with its low byte first.
  std::vector<std::uint8_t> body;
};
// Each record is a 32-bit length, that many characters, a zero and the body. Empty input gives an
// empty list and no failure, so callers assert the count before they index the result.
std::vector<Record> Records(const std::vector<std::uint8_t>& bytes) {
  std::vector<Record> records;
  platform::ByteReader reader(bytes);
  try {
    while (!reader.AtEnd()) {
      Record record;
      const std::uint32_t length = reader.U32();
      for (std::uint32_t i = 0; i < length; ++i) record.identifier.push_back(static_cast<char>(reader.U8()));
      EXPECT_EQ(reader.U8(), 0u) << record.identifier << " ends with a zero";
      // The file stores no body length, so the identifier's prefix decides it. A saved item of
      // another size would need its own case here, or every record after it would be read from the
      // wrong place.
      const std::size_t body = record.identifier.rfind("VKEY_", 0) == 0 ? 8 : 4;
      for (std::size_t i = 0; i < body; ++i) record.body.push_back(reader.U8());
      records.push_back(std::move(record));
    }
  } catch (const platform::ByteReadError&) {
    // The failure does not end the test: the complete records before the cut are still returned,
    // the half-read one is dropped.
    ADD_FAILURE() << "a record is cut";
  }
  return records;
}

// The records written back as a profile.
std::vector<std::uint8_t> ProfileRecordBytes(const std::vector<Record>& records) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter writer(bytes);
  for (const Record& record : records) {
    // The length leaves out the closing zero, which is written separately, just as Records reads
    // it.
    writer.U32(static_cast<std::uint32_t>(record.identifier.size()));
    for (const char c : record.identifier) writer.U8(static_cast<std::uint8_t>(c));
    writer.U8(0);
    for (const std::uint8_t b : record.body) writer.U8(b);
  }
  return bytes;
}

// A slider's body: the knob's place.
std::vector<std::uint8_t> ProfileSliderBody(float place) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter(bytes).F32(place);
  return bytes;
}

// A missing file and an empty one both come back as an empty vector, so a comparison with expected
// bytes also proves that the file is there.
std::vector<std::uint8_t> FileBytes(const stdfs::path& file) {
  return platform::fs::ReadWholeFile(file).value_or(std::vector<std::uint8_t>());
}

}  // namespace

// StepMouseSetting needs a built manager, since the item it looks up is used unchecked. From the
// default, one step takes the index from 0 to 1.
class GeneratedMenuTreeTest : public GeneratedMenuTreeFixture {
 protected:
  // The mouse inversion's choice steps to its second value.
  void StepMouseSetting() { manager->LookupItem("MOUSE_INVERT")->OnKey(CMenuItem::kRightKey, 0, ""); }
};

TEST_F(GeneratedMenuTreeTest, TheTreeHasItsPagesInOrderAndOpensTheHomePageAfterTheLoadingPage) {
  ASSERT_TRUE(Build()) << (link.boxes.empty() ? "" : link.boxes[0]);
  EXPECT_TRUE(link.boxes.empty());
  std::vector<std::string> pages;
  for (const auto& page : manager->GetPages()) pages.push_back(page->GetName());
  EXPECT_EQ(pages, kPages);
  EXPECT_EQ(manager->GetCurrentPage()->GetName(), "Chargement");
  // Nothing is loading in this test, so a single update is enough to leave the loading page.
  manager->Update();
  ASSERT_NE(manager->GetCurrentPage(), nullptr);
  EXPECT_EQ(manager->GetCurrentPage()->GetName(), "Accueil");
  EXPECT_NE(manager->GetResults(), nullptr) << "the end-of-race table";
}

TEST_F(GeneratedMenuTreeTest, EveryTitleLabelAndHelpKeyResolvesInBothLanguages) {
  for (const char* language : {"FR", "EN"}) {
    SCOPED_TRACE(language);
    // The setting goes in before Build, so each pass makes a new manager under its own language.
    SetLanguage(language);
    ASSERT_TRUE(Build());
    // The walk below gathers only titles, identifiers and help texts; these keys are listed by
    // hand so that they are checked whether or not an item carries them.
    std::vector<std::string> keys{"RIGHTMOUSE", "LEFTMOUSE", "RIGHTMOUSE1", "LEFTMOUSE1", "FRANCAIS",
                                  "ANGLAIS",    "INFO_FRANCAIS", "INFO_ANGLAIS", "PLACE", "SKIPPER",
                                  "POINTS",     "NB_COURSE", "INFO_LISTEN_KEY"};
    for (const auto& page : manager->GetPages()) {
      if (!page->GetTitle().empty()) keys.push_back(page->GetTitle());
      for (const auto& item : page->GetItems()) {
        if (!item->GetIdentifier().empty()) keys.push_back(item->GetIdentifier());
        if (!item->GetHelpText().empty()) keys.push_back(item->GetHelpText());
      }
    }
    for (const std::string& key : keys) {
      // A key without a text comes back with a leading '!'. Searching backwards from position 0
      // looks at the first character only, so a '!' later in a text does no harm.
      EXPECT_NE(manager->ResolveMenuText(key).rfind('!', 0), 0u) << key;
    }
    const std::string quick = manager->ResolveMenuText("QUICK_RACE");
    // Checked both ways: English must give exactly this text and French must not, so a language
    // setting without effect fails one of the passes.
    EXPECT_EQ(quick == "Quick race", std::string(language) == "EN") << quick;
  }
}

TEST_F(GeneratedMenuTreeTest, TheInRaceMenuShowsOneQuitEntryPerPositionCode) {
  ASSERT_TRUE(Build());
  const CMenuMain* inGame = manager->FindMenu("MenuInGame");
  ASSERT_NE(inGame, nullptr);
  for (int code = 0; code < CMenuItem::kPositionCodes; ++code) {
    SCOPED_TRACE(code);
    std::vector<int> shown;
    for (const auto& item : inGame->GetItems()) {
      if (item->GetIdentifier() == "QUITTER" && item->IsVisibleAt(code)) {
        // The cast relies on every "QUITTER" item of this page being a command item; the
        // identifier is tested first for that reason.
        shown.push_back(static_cast<const CMenuItemCmd&>(*item).GetCommandCode());
      }
    }
    // The one-element list checks the number of entries as well as the command: code 3 must give
    // {5} and code 7 must give {0}, while no entry or two entries fail.
    EXPECT_EQ(shown, std::vector<int>{code == 7 ? 0 : 5});
  }
  for (const auto& item : manager->FindMenu("Accueil")->GetItems()) {
    for (int code = 0; code < CMenuItem::kPositionCodes; ++code) EXPECT_TRUE(item->IsVisibleAt(code));
  }
}

TEST_F(GeneratedMenuTreeTest, AMissingSpriteIsNamedAndNoPageOpens) {
  const stdfs::path atlas = Folder() / "maps_menus256.cuv";
  const std::string side(reinterpret_cast<const char*>(Bytes("maps_menus256.cuv").data()),
                         Bytes("maps_menus256.cuv").size());
  const std::size_t line = side.find("TTTT");
  ASSERT_NE(line, std::string::npos);
  // Cuts from the sprite's name through the end of its line, so the other sprites keep their
  // entries and only this one is missing.
  const std::string without = side.substr(0, line) + side.substr(side.find('\n', line) + 1);
  ASSERT_TRUE(platform::fs::WriteFileAtomic(atlas, std::string_view(without)));
  EXPECT_FALSE(Build());
  // Two boxes in this order: the texture loader names the sprite it lacks, then the menu names its
  // script with the atlas and sprite.
  ASSERT_EQ(link.boxes.size(), 2u);
  EXPECT_EQ(link.boxes[0].rfind("CGestionVue::LoadTexture: Sous texture \"TTTT\" non trouve", 0), 0u) << link.boxes[0];
  EXPECT_EQ(link.boxes[1], "Menu : fichier MenuTovrel.scr: maps_menus256|TTTT");
  EXPECT_EQ(manager->GetCurrentPage(), nullptr);
}

TEST_F(GeneratedMenuTreeTest, AFirstStartWritesTheDefaultProfileWithEverySavedItem) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(manager->GetProfileName(), "NewProfile");
  // The working folder is not the base's: the files still land in the base's "Menu/".
  const stdfs::path before = stdfs::current_path();
  // Any folder but the base would do. The move must surround Quit, because the files are written
  // when the manager is destroyed.
  stdfs::current_path(registry.Path());
  Quit();
  stdfs::current_path(before);
  // The file holds the bare name, ten bytes with no line end or closing zero.
  EXPECT_EQ(FileBytes(MenuFolder() / "Profile.dat"), (std::vector<std::uint8_t>{'N', 'e', 'w', 'P', 'r', 'o', 'f', 'i', 'l', 'e'}));
  const std::vector<Record> records = Records(FileBytes(MenuFolder() / "NewProfile.cfg"));
  std::vector<std::string> identifiers;
  for (const Record& record : records) identifiers.push_back(record.identifier);
  EXPECT_EQ(identifiers, kRecords);
  // The identifier comparison above lets the test go on after a mismatch; this one stops it before
  // the records are indexed.
  ASSERT_EQ(records.size(), kRecords.size());
  float sensitivity = 0.0f;
  std::memcpy(&sensitivity, records[0].body.data(), sizeof sensitivity);
  EXPECT_GE(sensitivity, 0.0f);
  EXPECT_LE(sensitivity, 1.0f);
  EXPECT_EQ(records[1].body, (std::vector<std::uint8_t>{0, 0, 0, 0})) << "the first mouse setting";
  // The second number is 16 + 1 = 17, one past the first command's key.
  EXPECT_EQ(records[3].body, (std::vector<std::uint8_t>{0, 0, 0, 0, kFirstKey + 1, 0, 0, 0}))
      << "the keyboard (0) and the rudder key's index";
}

TEST_F(GeneratedMenuTreeTest, AProfileThatDoesNotFitTheTreeGivesEveryItemItsDefaultWithoutABox) {
  ASSERT_TRUE(Build());
  Quit();
  const std::vector<std::uint8_t> defaults = FileBytes(MenuFolder() / "NewProfile.cfg");
  std::vector<Record> records = Records(defaults);
  ASSERT_EQ(records.size(), kRecords.size());
  // Every kind changed: both sliders, the mouse setting and the rudder's key.
  records[0].body = ProfileSliderBody(0.25f);
  records[1].body = {1, 0, 0, 0};
  records[2].body = ProfileSliderBody(0.75f);
  // Byte 4 is the low byte of the key's index. 16 + 40 = 56 fits in it, so the three bytes above
  // stay zero.
  records[3].body[4] = kFirstKey + 40;  // a key of no command
  const std::vector<std::uint8_t> changed = ProfileRecordBytes(records);
  // Written only while no manager is alive: one still running would save its own values over the
  // file when destroyed.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "NewProfile.cfg", changed));
  ASSERT_TRUE(Build());
  EXPECT_EQ(static_cast<CMenuItemEnum*>(manager->LookupItem("MOUSE_INVERT"))->GetIndex(), 1) << "read";
  Quit();
  // Byte equality holds for the sliders too, as 0.25 and 0.75 are exact in a float.
  EXPECT_EQ(FileBytes(MenuFolder() / "NewProfile.cfg"), changed) << "every change read and kept";
  // The rudder's key goes back to its own before the next start, whose items take it as their default.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "NewProfile.cfg", defaults));
  ASSERT_TRUE(Build());
  Quit();
  ASSERT_EQ(FileBytes(MenuFolder() / "NewProfile.cfg"), defaults);
  // The last identifier flipped: every record before it is read, then all go back to their defaults.
  records.back().identifier[0] ^= 0x20;
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "NewProfile.cfg", ProfileRecordBytes(records)));
  // Drops boxes from earlier starts, so the check below speaks of this one alone.
  link.boxes.clear();
  ASSERT_TRUE(Build());
  // The file says 1 for this item, so 0 shows that values already read are undone, not merely that
  // reading stopped.
  EXPECT_EQ(static_cast<CMenuItemEnum*>(manager->LookupItem("MOUSE_INVERT"))->GetIndex(), 0) << "its default";
  EXPECT_TRUE(link.boxes.empty());
  Quit();
  EXPECT_EQ(FileBytes(MenuFolder() / "NewProfile.cfg"), defaults) << "every item at its default";
}

// An off-screen run on the player's folder has no input device, so its key items bind no command:
// the player's key records are still written back as they were.
TEST_F(GeneratedMenuTreeTest, ARunWithoutInputDevicesKeepsThePlayersBindings) {
  ASSERT_TRUE(Build());
  Quit();
  std::vector<Record> records = Records(FileBytes(MenuFolder() / "NewProfile.cfg"));
  ASSERT_EQ(records.size(), kRecords.size());
  records[2].body = ProfileSliderBody(0.75f);
  records[3].body = {32, 0, 0, 0, 1, 0, 0, 0};  // the rudder on the second mouse button
  records.back().body[4] = kFirstKey + 40;
  const std::vector<std::uint8_t> changed = ProfileRecordBytes(records);
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "NewProfile.cfg", changed));
  // Swapped between Quit and Build, so the next tree's key items are built with no keyboard to
  // find; the assertion below makes sure of that.
  input.manager = std::make_unique<CInputManager>(nullptr);
  input.manager->Enumerate();
  ASSERT_EQ(input.manager->GetKeyboard(), nullptr);
  ASSERT_TRUE(Build());
  Quit();
  EXPECT_EQ(Records(FileBytes(MenuFolder() / "NewProfile.cfg")).size(), kRecords.size());
  EXPECT_EQ(FileBytes(MenuFolder() / "NewProfile.cfg"), changed);
}

// A save stopped by the writer at a place of the table.
class StoppedSave : public platform::fs::AtomicWriteHook {
 public:
  StoppedSave(std::size_t bytes, bool rename) : m_bytes(bytes), m_rename(rename) {}
  // The same limit applies to every write while the hook is installed. SIZE_MAX is cut down to the
  // file's size, which lets all bytes through and leaves the rename flag to decide.
  std::size_t BytesBeforeStop(std::size_t size) override { return std::min(m_bytes, size); }
  bool GoOnBeforeRename() override { return m_rename; }

 private:
  std::size_t m_bytes;
  bool m_rename;
};

TEST_F(GeneratedMenuTreeTest, AFailedSaveKeepsTheOldProfileAndItsLeftoverDoesNotStopTheNext) {
  ASSERT_TRUE(Build());
  Quit();
  const std::vector<std::uint8_t> oldName = FileBytes(MenuFolder() / "Profile.dat");
  const std::vector<std::uint8_t> oldProfile = FileBytes(MenuFolder() / "NewProfile.cfg");
  // Also guards the table below, where the size less one would wrap round for an empty file.
  ASSERT_EQ(Records(oldProfile).size(), kRecords.size());
  struct Case {
    const char* where;
    std::size_t bytes;
    bool rename;
  };
  // The first record's head takes 4 + 16 + 1 = 21 bytes for length, "MOUSE_SENSIBILTY" and zero,
  // so 23 stops two bytes into its four-byte body, and 2 stops inside the length itself.
  const Case cases[] = {
      {"nothing written", 0, true},
      {"inside the first head", 2, true},
      {"inside the first body", 23, true},
      {"inside the last record", oldProfile.size() - 1, true},
      {"every byte written, before the rename", SIZE_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(Build());
    manager->SetProfileName("NewProfile");
    // Makes the pending save differ from the file; without it an unchanged file would prove
    // nothing. As no case's save succeeds, each one starts again from the old value.
    StepMouseSetting();
    StoppedSave stop(c.bytes, c.rename);
    platform::fs::InstallAtomicWriteHook(&stop);
    Quit();
    // The hook is a local of this pass, so it must be taken out before it goes out of scope.
    platform::fs::InstallAtomicWriteHook(nullptr);
    EXPECT_EQ(FileBytes(MenuFolder() / "Profile.dat"), oldName);
    EXPECT_EQ(FileBytes(MenuFolder() / "NewProfile.cfg"), oldProfile);
  }
  ASSERT_TRUE(Build());
  StepMouseSetting();
  Quit();
  const std::vector<Record> records = Records(FileBytes(MenuFolder() / "NewProfile.cfg"));
  ASSERT_EQ(records.size(), kRecords.size());
  EXPECT_EQ(records[1].body, (std::vector<std::uint8_t>{1, 0, 0, 0})) << "the next save went through";
}

TEST_F(GeneratedMenuTreeTest, AProfileNameThatIsNoPlainFileNameIsNotUsed) {
  // No manager has saved yet, so the folder may not exist; the call does no harm if it does.
  stdfs::create_directories(MenuFolder());
  const stdfs::path outside = Base() / "x.cfg";
  ASSERT_TRUE(platform::fs::WriteFileAtomic(outside, std::string_view("keep")));
  // Joined to the menu folder, this name would lead to the x.cfg outside it, whose "keep" would
  // then be overwritten by Quit.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "Profile.dat", std::string_view("../x")));
  ASSERT_TRUE(Build());
  EXPECT_EQ(manager->GetProfileName(), "NewProfile") << "no profile is listed";
  Quit();
  EXPECT_EQ(FileBytes(outside), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "skipper.cfg", std::string_view()));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "anna.cfg", std::string_view()));
  ASSERT_TRUE(platform::fs::WriteFileAtomic(MenuFolder() / "Profile.dat", std::string_view("..\\x\r\n")));
  ASSERT_TRUE(Build());
  // NewProfile.cfg comes from the Quit above, so three profiles are listed. In plain byte order
  // 'N' would sort before 'a' and NewProfile would be chosen instead.
  EXPECT_EQ(manager->GetProfileName(), "anna") << "sorted without case, the first listed";
  EXPECT_EQ(manager->ListProfiles(), "anna|NewProfile|skipper");
  for (const std::string& name : {std::string("a/b"), std::string("a\\b"), std::string("c:x"), std::string(".."),
                                  std::string(251, 'n')}) {
    EXPECT_FALSE(CMenuManager::IsUsableProfileName(name)) << name;
  }
  // Together with the 251 letters refused above, this pins the longest name allowed at 250.
  EXPECT_TRUE(CMenuManager::IsUsableProfileName(std::string(250, 'n')));
  // The explicit length keeps the zero inside the name; without it the view would end there and
  // test only "a".
  EXPECT_FALSE(CMenuManager::IsUsableProfileName(std::string_view("a\0b", 3)));
}

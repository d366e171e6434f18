// The game options the choices and sliders bind by identifier: what each index or value reaches
// (the engine's settings, the game's championship and racing-rules manager, the race session, the
// race-message overlay, the network provider), and what nothing reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CContextInfo.h"
#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuItemSlide.h"
#include "frontend/tests/ItemFixture.h"
#include "network/CDPlayQRNEngine.h"
#include "network/NetFunctions.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "race/CPartie.h"
#include "race/championship/CChampionnat.h"
#include "race/rules/CISAFRuleManager.h"

namespace {

using frontend_test::ItemFixture;

// Checks that committing a choice or slider carries its value to whatever its identifier is bound
// to. Each test adds items to the fixture's page, commits them and reads the championship, the
// session, the overlay, the rules manager or the calls the test engine recorded. The session and
// the overlay are owned here, and the engine holds plain pointers to them from the constructor to
// the destructor.
class OptionBindersTest : public ItemFixture {
 protected:
  OptionBindersTest() {
    session = NodRef<CPartie>::Adopt(new CPartie());
    engine.session = session.Get();
    engine.contextInfo = overlay.Get();
  }
  // The body runs before the members are released, so the engine is not left pointing at a
  // released session or overlay.
  ~OptionBindersTest() override {
    engine.session = nullptr;
    engine.contextInfo = nullptr;
  }

  // A choice of `count` values named `identifier`, with value `index` committed once.
  CMenuItemEnum* Choose(const std::string& identifier, int count, int index) {
    std::string values;
    for (int i = 0; i < count; ++i) values += (i > 0 ? "|" : "") + std::to_string(i);
    auto* choice = Add(new CMenuItemEnum(page, identifier, values, "", true));
    // A choice already at the wanted index is committed directly; otherwise selecting the index
    // has to commit by itself, which the tests rely on.
    if (choice->GetIndex() == index) {
      choice->Commit();
    } else {
      choice->SelectIndex(index);
    }
    return choice;
  }

  CChampionnat& Championship() { return *engine.championship; }

  NodRef<CPartie> session;
  NodRef<CContextInfo> overlay = NodRef<CContextInfo>::Adopt(new CContextInfo());
  // The manager of the run while the test lives.
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
};

TEST_F(OptionBindersTest, TheStartSequenceLastsOneSecondOrOneThreeOrFiveMinutes) {
  // Delays are in milliseconds: index 3 is 5 * 60 * 1000 = 300000. Index 4 is past the known
  // delays and gives one second; coming after index 3, it has to change the value to pass.
  for (const auto& [index, delay] : {std::pair{0, 1000}, {1, 60000}, {2, 180000}, {3, 300000}, {4, 1000}}) {
    Choose("DEPART", 5, index);
    EXPECT_EQ(Championship().GetStartDelay(), delay) << index;
  }
}

TEST_F(OptionBindersTest, LapsAndRoundsCountFromOneAndLapsStartAtTwoWhenBuilt) {
  // The value is the index plus one, so the default index 1 gives two laps, and index 0 gives one.
  auto* laps = Add(new CMenuItemEnum(page, "TOUR", "1|2|3", "", false));
  EXPECT_EQ(Championship().GetLaps(), 2) << "committed while the tree is built";
  EXPECT_EQ(laps->GetIndex(), 1);
  laps->SelectIndex(0);
  EXPECT_EQ(Championship().GetLaps(), 1);
  laps->ResetToDefault();
  EXPECT_EQ(Championship().GetLaps(), 2);
  // A delay other than the default is set first, so the 180000 read below must come from building
  // the item.
  Championship().SetStartDelay(1000);
  auto* start = Add(new CMenuItemEnum(page, "DEPART", "a|b|c|d", "", false));
  EXPECT_EQ(start->GetIndex(), 2);
  EXPECT_EQ(Championship().GetStartDelay(), 180000) << "three minutes by default";
  Choose("MANCHE", 4, 2);
  EXPECT_EQ(Championship().GetRounds(), 3);
}

TEST_F(OptionBindersTest, TheBoatLevelSetsTheLevelBitsMessagesAndRules) {
  enum Rules { kRelaxed, kEnforced, kUntold };
  struct Case {
    const char* identifier;
    int index;
    std::int32_t flags;
    std::uint32_t messageFlags;
    Rules rules;
  };
  // The boat flags start at 0x13 in each run. The low bits 0x03 stay in each result, while 0x10 is
  // replaced by the level's own bits: 0x20 for index 0, none for index 1, 0x10 again for index 2
  // and 0x04 for index 5. At index 5 the message mask still reads the 0xFF it was given.
  const Case cases[] = {
      {"NIVEAU_BATEAU", 0, 0x23, 3, kRelaxed},   {"NIVEAU_BATEAU", 1, 0x03, 2, kEnforced},
      {"NIVEAU_BATEAU", 2, 0x13, 2, kEnforced},  {"NIVEAU_BATEAU_ONLINE", 0, 0x23, 3, kRelaxed},
      {"NIVEAU_BATEAU", 5, 0x07, 0xFF, kUntold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.identifier) + " " + std::to_string(c.index));
    // Both earlier states are tried because a manager that is not told can only be recognised by
    // keeping whichever state it had.
    for (const bool relaxedBefore : {false, true}) {
      Championship().SetBoatFlags(0x13);
      overlay->SetDisplayMask(0xFF);
      rules->SetRelaxed(relaxedBefore);
      Choose(c.identifier, 6, c.index);
      EXPECT_EQ(Championship().GetBoatFlags(), c.flags) << "the boat class kept";
      EXPECT_EQ(overlay->GetDisplayMask(), c.messageFlags);
      EXPECT_EQ(rules->IsRelaxed(), c.rules == kUntold ? relaxedBefore : c.rules == kRelaxed);
    }
  }
  // This drops the test's own reference to the rules manager, so the next choice is committed
  // without one.
  rules.Reset();
  Championship().SetBoatFlags(0x13);
  Choose("NIVEAU_BATEAU", 3, 0);
  EXPECT_EQ(Championship().GetBoatFlags(), 0x23) << "without a rules manager the championship still learns it";
}

TEST_F(OptionBindersTest, ColourCountryAndRaceModeReachTheChampionshipAndTheSession) {
  // The starting values differ from the 5 and -1 expected below, so those can only come from the
  // choice of a flag.
  Championship().SetCountry(2, 6);
  Choose("HABILLAGE_BATEAU", 4, 2);
  EXPECT_EQ(Championship().GetColour(), 3);
  EXPECT_EQ(session->GetColour(), 3);
  Choose("FLAGS", 17, 5);
  EXPECT_EQ(Championship().GetCountry(), 5);
  EXPECT_EQ(Championship().GetFlagId(), -1);
  EXPECT_EQ(session->GetCountry(), 5);
  EXPECT_EQ(session->GetFlagId(), -1);
  Choose("FLAGS", 17, 16);
  EXPECT_EQ(Championship().GetCountry(), 5) << "16 changes nothing";
  EXPECT_EQ(session->GetCountry(), 5);
  Choose("RACE", 3, 1);
  EXPECT_EQ(session->GetRaceMode(), kFleetRace);
  Choose("RACE", 3, 2);
  EXPECT_EQ(session->GetRaceMode(), kFleetRace) << "no such mode";
  engine.hasChampionship = false;
  engine.session = nullptr;
  auto* alone = Choose("HABILLAGE", 4, 1);
  EXPECT_TRUE(alone->Commit()) << "without a championship or session there is nothing to set";
}

TEST_F(OptionBindersTest, EngineSettingsGoThroughTheEngineLink) {
  Choose("NIVEAU_DETAIL", 4, 2);
  Choose("BARRE_INPUT", 3, 1);
  Choose("MOUSE_INVERT", 2, 1);
  Choose("MOUSE_INVERT", 2, 0);
  Choose("AFFICHAGE_MSG", 3, 2);
  Choose("OTHER", 3, 2);
  // Six choices give four entries: "AFFICHAGE_MSG" goes to the overlay instead, and "OTHER" is
  // bound to nothing.
  EXPECT_EQ(engine.settings, (std::vector<std::string>{"detail 4 2", "helm 1", "mouse inverted", "mouse normal"}));
  EXPECT_EQ(overlay->GetMessageSetting(), 2u);
  auto* sensitivity = Add(new CMenuItemSlide(page, "MOUSE_SENSIBILTY", "", 0.3f, 1.5f));
  auto* music = Add(new CMenuItemSlide(page, "MUSIC", "", 0.0f, 1.0f));
  for (CMenuItemSlide* slider : {sensitivity, music}) {
    std::vector<std::uint8_t> record;
    platform::ByteWriter writer(record);
    slider->SaveToFile(writer);
    // The slider's position is the float in the last four bytes of its saved record. It is cut off
    // and 0.5 written in its place, and loading the record then moves the slider.
    record.resize(record.size() - 4);
    writer.F32(0.5f);
    // The reader is made after the last write, since growing the vector may move its bytes.
    platform::ByteReader reader(record);
    ASSERT_TRUE(slider->LoadFromFile(reader).IsRead());
    EXPECT_TRUE(slider->Commit());
  }
  ASSERT_EQ(engine.floats.size(), 2u);
  EXPECT_EQ(engine.floats[0].first, "sensitivity");
  // The position is a fraction of the slider's range: 0.3 + 0.5 * (1.5 - 0.3) = 0.9.
  EXPECT_NEAR(engine.floats[0].second, 0.9f, 1e-5f);
  EXPECT_EQ(engine.floats[1].first, "music");
  EXPECT_FLOAT_EQ(engine.floats[1].second, 0.5f);
}

TEST_F(OptionBindersTest, TheNetworkProviderChoiceListsSelectsAndIsNeverSaved) {
  auto* providers = Add(new CMenuItemEnum(page, "NET_PROVIDER", "", "", true));
  Item(page, "NET_SESSION");
  EXPECT_FALSE(providers->IsSaved());
  providers->RefreshList();
  EXPECT_EQ(providers->GetValueText(), "!!ValueMissing!!") << "no network engine";
  EXPECT_FALSE(providers->Commit());
  // The network engine is made only now, so the lines above see the choice without one and those
  // below see it with its providers.
  CDPlayQRNEngine network;
  NetConnect();
  providers->RefreshList();
  std::string names;
  network.ListProviderNames(&names);
  ASSERT_FALSE(names.empty());
  // With a single provider there is no "|", and substr then takes the whole string.
  EXPECT_EQ(providers->GetValueText(), names.substr(0, names.find('|'))) << "shown as it is";
  EXPECT_EQ(providers->GetIndex(), network.GetSelectedProvider());
  log.clear();
  EXPECT_TRUE(providers->Commit());
  EXPECT_EQ(log, std::vector<std::string>{"NET_SESSION.RefreshList"}) << "the sessions listed again (command 7)";
  std::vector<std::uint8_t> profile;
  platform::ByteWriter writer(profile);
  // The provider choice writes nothing, so the profile stays empty, and loading from no bytes at
  // all must still succeed.
  page->SaveItems(writer);
  platform::ByteReader reader(profile);
  EXPECT_TRUE(page->LoadItems(reader).IsRead());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(profile.empty()) << "nothing else on the page is saved";
}

}  // namespace

// The race session's set-up and load: the site name, the players a race mode allows, composites
// loaded with their site base open (refused outside the game folder, localised in a time trial),
// the race clock with the behaviours' snapshots and the referee, reset and clear.
#include "race/CPartie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/time/GameClock.h"
#include "network/CDPlayQRNEngine.h"
#include "race/RaceArchiveLink.h"
#include "race/RaceFrontEndLink.h"
#include "race/RacePublic.h"
#include "race/rules/CISAFRuleManager.h"
#include "tests/support/BehaviourFixture.h"

namespace {

using behaviour_test::CountingBhv;

// The archive as the session drives it: every call in order; bases and composites fail on demand.
class RecordingArchive : public race::RaceArchiveLink {
 public:
  std::string GetStartFolder() const override { return "/game"; }
  std::string GetBaseFolder() const override { return "/game/base/"; }
  std::uint32_t OpenBaseFolder(const std::string& folder) override {
    calls.push_back("base " + folder);
    return folder == failingBase ? 0x10010012u : 0u;
  }
  std::uint32_t LoadComposite(const std::string& path) override {
    calls.push_back("load " + path);
    return compositeFails ? 0x10010012u : 0u;
  }
  std::vector<std::string> calls;
  std::string failingBase;
  bool compositeFails = false;
};

// The play side, answering nothing.
class SilentPlay : public race::RacePlayLink {
 public:
  CObjQRN* AddBoat(CPartie&, std::uint32_t, int) override { return nullptr; }
  CBateau* GetPlayerBoat(CPartie&) override { return nullptr; }
  void Tick(CPartie&) override {}
  void PlaceBoatOnStart(CPartie&, CBateau*) override {}
  void SetRaceStarted(CPartie&, bool) override {}
  void EndFlyBy(CPartie&) override {}
};

// Indicators that count what the session asks of them; the link counts how many it made.
class CountingIndicators : public race::RaceIndicators {
 public:
  explicit CountingIndicators(std::vector<bool>& shown) : m_shown(shown) {}
  bool LoadIndicators() override { return true; }
  void Update() override {}
  void DrawRaceTimers(CRenderVirtual&, CTexRAM*, std::uint32_t, std::uint32_t) override {}
  void AnimateGhostColours(CBateau*) override {}
  void SetVisible(bool visible) override { m_shown.push_back(visible); }
  std::array<float, 4> GetWindArrowColour() const override { return {}; }
  std::vector<CObjQRN*> GetIndicatorObjects() const override { return {}; }

 private:
  std::vector<bool>& m_shown;
};

class CountingFrontEnd : public race::FrontEndLink {
 public:
  std::unique_ptr<race::RaceIndicators> MakeIndicators(CPartie&) override {
    ++made;
    return std::make_unique<CountingIndicators>(shown);
  }
  int made = 0;
  std::vector<bool> shown;
};

class PartieTest : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    race::InstallArchiveLink(&archive);
    race::InstallPlayLink(&play);
    rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
    session = NodRef<CPartie>::Adopt(new CPartie());
    session->SetClock(clock);
  }
  void TearDown() override {
    session.Reset();
    rules.Reset();
    race::InstallPlayLink(nullptr);
    race::InstallArchiveLink(nullptr);
    BehaviourFixture::TearDown();
  }
  // A behaviour attached to a new owner and active, as a loaded race's behaviours are.
  CountingBhv* ActiveBehaviour() {
    auto* owner = behaviour_test::MadeWithReference<CObjBhv>();
    m_owners.push_back(NodRef<CObjBhv>::TakeOver(owner));
    auto* behaviour = behaviour_test::MadeWithReference<CountingBhv>();
    EXPECT_TRUE(owner->AddBehaviour(behaviour));
    owner->ActivateBehaviour(behaviour);
    return behaviour;
  }

  std::int64_t now = 5000;
  framework::GameClock clock{[this] { return now; }};
  RecordingArchive archive;
  SilentPlay play;
  NodRef<CISAFRuleManager> rules;
  NodRef<CPartie> session;

 private:
  std::vector<NodRef<CObjBhv>> m_owners;
};

TEST_F(PartieTest, TheSiteNameIsTheFileNameWithoutExtensionInUpperCase) {
  struct Case {
    const char* path;
    const char* site;
  };
  for (const Case& c : {Case{"Base\\Composite\\Port.qrn", "PORT"}, Case{"Race.qrn", "RACE"},
                        Case{"BaseAuckland2\\Composite\\Auckland2.qrn", "AUCKLAND2"}, Case{"a\\b.c.qrn", "B.C"}}) {
    session->SetCompositePath(c.path);
    EXPECT_EQ(session->GetSiteName(), c.site) << c.path;
    EXPECT_EQ(session->GetCompositePath(), c.path);
  }
}

TEST_F(PartieTest, AMatchRaceAllowsTwoPlayersAndAFleetRaceEight) {
  NodRef<CDPlayQRNEngine> network = NodRef<CDPlayQRNEngine>::Adopt(new CDPlayQRNEngine());
  NodRef<CPartie> fresh = NodRef<CPartie>::Adopt(new CPartie());
  EXPECT_EQ(network->GetMaxPlayers(), 2);
  fresh->SetRaceMode(kFleetRace);
  EXPECT_EQ(network->GetMaxPlayers(), 8);
  EXPECT_EQ(fresh->GetRaceMode(), kFleetRace);
  EXPECT_FALSE(rules->IsMatchRace()) << "the referee follows the race mode";
  fresh->SetRaceMode(kMatchRace);
  EXPECT_EQ(network->GetMaxPlayers(), 2);
  EXPECT_TRUE(rules->IsMatchRace());
}

TEST_F(PartieTest, ACompositeLoadsWithItsSiteBaseOpenAndThePreviousBaseBackAfterwards) {
  EXPECT_EQ(session->LoadComposite("BaseAuckland2\\Composite\\fleet.qrn"), 1);
  EXPECT_EQ(archive.calls,
            (std::vector<std::string>{"base /game\\BaseAuckland2", "load /game\\BaseAuckland2\\Composite\\fleet.qrn",
                                      "base /game/base"}));
  archive.calls.clear();
  archive.compositeFails = true;
  EXPECT_EQ(session->LoadComposite("Base\\composite\\Sound.qrn"), 0);
  EXPECT_EQ(archive.calls.back(), "base /game/base") << "the base comes back after a failed load too";
  archive.calls.clear();
  archive.failingBase = "/game\\Nowhere";
  EXPECT_EQ(session->LoadComposite("Nowhere\\Composite\\x.qrn"), 0);
  EXPECT_EQ(archive.calls, (std::vector<std::string>{"base /game\\Nowhere", "base /game/base"}));
}

TEST_F(PartieTest, ACompositeOutsideTheGameFolderIsRefusedBeforeAnythingOpens) {
  for (const char* path : {"/etc/Composite/x.qrn", "\\Base\\Composite\\x.qrn", "..\\Base\\Composite\\x.qrn",
                           "Base\\Composite\\..\\..\\..\\x.qrn", "C:\\Base\\Composite\\x.qrn", ""}) {
    EXPECT_EQ(session->LoadComposite(path), 0) << path;
  }
  EXPECT_TRUE(archive.calls.empty());
  EXPECT_EQ(session->LoadComposite("Base..\\Composite\\x..y.qrn"), 1) << "dots inside names are fine";
}

TEST_F(PartieTest, ATimeTrialLoadsItsOwnCompositeInItsLanguage) {
  session->SetGameType(CPartie::kTimeTrial);
  session->SetLanguage(CPartie::kEnglish);
  session->SetCompositePath("Site\\Composite\\Race.qrn");
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\Race.qrn"), 1);
  EXPECT_EQ(archive.calls[1], "load /game\\Site\\Composite\\Race_uk.qrn");
  archive.calls.clear();
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\fleet.qrn"), 1) << "other composites stay as they are";
  EXPECT_EQ(archive.calls[1], "load /game\\Site\\Composite\\fleet.qrn");
  archive.calls.clear();
  session->SetCompositePath("Site\\Composite\\Race_fr.qrn");
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\Race_fr.qrn"), 0);
  EXPECT_TRUE(archive.calls.empty()) << "a name that has its language already loads nothing";
}

TEST_F(PartieTest, LoadStartsTheActiveBehavioursAndFailsWithItsComposite) {
  CountingBhv* behaviour = ActiveBehaviour();
  const int startsBefore = behaviour->starts;
  session->SetCompositePath("BaseAuckland2\\Composite\\Auckland2.qrn");
  EXPECT_EQ(session->Load(), 1);
  EXPECT_FALSE(session->IsResultReady());
  EXPECT_EQ(behaviour->starts, startsBefore + 1);
  archive.compositeFails = true;
  EXPECT_EQ(session->Load(), 0);
  EXPECT_EQ(behaviour->starts, startsBefore + 1);
}

TEST_F(PartieTest, TheRaceClockRestartsNowWithTheBehavioursResetAndTheRefereeStarted) {
  CountingBhv* behaviour = ActiveBehaviour();
  session->SetPause(true);
  now = 9000;
  session->StartClock();
  EXPECT_FALSE(session->IsPaused());
  EXPECT_EQ(clock.RaceStartTime, 9000);
  EXPECT_EQ(clock.GameTime, 9000);
  EXPECT_EQ(clock.FrameTime, 0);
  EXPECT_EQ(behaviour->resets, 1);
  EXPECT_TRUE(behaviour->IsActive());
  EXPECT_TRUE(rules->IsStarted());
}

TEST_F(PartieTest, ResetAndClearDeactivateTheBehavioursAndKeepTheSetUp) {
  CountingBhv* behaviour = ActiveBehaviour();
  session->SetCompositePath("Base\\Composite\\Port.qrn");
  session->SetRaceMode(kFleetRace);
  session->SetComputerBoatCount(3);
  session->SetPause(true);
  session->Clear();
  EXPECT_EQ(CObjBhv::ActiveBehaviours().Find(behaviour), kNoPosition);
  EXPECT_TRUE(behaviour->IsActive()) << "its current flag is set again for the next start";
  EXPECT_FALSE(session->IsPaused());
  EXPECT_EQ(session->GetCompositePath(), "Base\\Composite\\Port.qrn");
  EXPECT_EQ(session->GetRaceMode(), 1);
  EXPECT_EQ(session->GetComputerBoatCount(), 3);
  EXPECT_FALSE(rules->IsStarted()) << "the referee stops with a reset";
}

TEST_F(PartieTest, TheIndicatorsAreMadeOnceThroughTheFrontEndAndFollowTheDisplayFlag) {
  session->SetIndicatorsVisible(false);
  EXPECT_EQ(session->GetIndicators(), nullptr) << "no front end, no indicators";
  CountingFrontEnd frontEnd;
  race::InstallFrontEndLink(&frontEnd);
  session->SetIndicatorsVisible(true);
  session->SetIndicatorsVisible(false);
  EXPECT_NE(session->GetIndicators(), nullptr);
  EXPECT_EQ(frontEnd.made, 1);
  session->Clear();
  EXPECT_NE(session->GetIndicators(), nullptr);
  EXPECT_EQ(frontEnd.made, 2) << "a cleared session's indicators went with its scene";
  race::InstallFrontEndLink(nullptr);
  EXPECT_EQ(frontEnd.shown, (std::vector<bool>{true, false}));
}

TEST_F(PartieTest, TheChatReadsTheSessionsClock) {
  clock.GameTime = 4321;
  session->GetChat()->AddLine("A", "b", 0);
  EXPECT_EQ(session->GetChat()->GetLine(0).time, 4321u);
}

}  // namespace

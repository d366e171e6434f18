// The race session's set-up and load: the site name, the players a race mode allows, composites
// loaded with their site base open (refused outside the game folder, localised in a time trial),
// boats loaded by kind and level with their texture variant, the scene's behaviours activated at
// the end of the load, the race clock with the behaviours' snapshots and the referee, reset and
// clear.
#include "race/CPartie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayQRNEngine.h"
#include "race/RaceArchiveLink.h"
#include "race/RaceFrontEndLink.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/SimulationLinkDoubles.h"

namespace {

using behaviour_test::CountingBhv;

// The archive as the session drives it: every call in order; bases and composites fail on demand,
// and a composite load adds the boats the test asks for to the boat registry.
class RecordingArchive : public race::RaceArchiveLink {
 public:
  std::string GetStartFolder() const override { return "/game"; }
  std::string GetBaseFolder() const override { return base; }
  std::uint32_t OpenBaseFolder(const std::string& folder) override {
    calls.push_back("base " + folder);
    // The call is recorded before it fails, so a refused opening still shows in the list, and the
    // current base stays as it was. A nonzero result means failure.
    if (folder == failingBase) return 0x10010012u;
    base = folder;
    return 0u;
  }
  std::uint32_t LoadComposite(const std::string& path) override {
    calls.push_back("load " + path);
    if (compositeFails) return 0x10010012u;
    // The count runs down to zero, so the boats come from the next load that succeeds and later
    // loads add none. A failing load returns before this point and leaves the count for another.
    for (; boatsPerLoad > 0; --boatsPerLoad) {
      // The list keeps a reference to each boat, so a boat stays alive for the test whatever the
      // session does with it.
      boats.push_back(NodRef<CBateau>::Adopt(new CBateau()));
      boats.back()->RegisterBoat();
    }
    return 0u;
  }
  void SetVariantIndex(std::int32_t index) override { calls.push_back("variant " + std::to_string(index)); }
  std::vector<std::string> calls;
  std::string base = "/game/base/";
  std::string failingBase;
  bool compositeFails = false;
  int boatsPerLoad = 0;
  std::vector<NodRef<CBateau>> boats;
};

// Indicators that count what the session asks of them; the link counts how many it made.
class CountingIndicators : public race::RaceIndicators {
 public:
  // The record of what was shown belongs to the front end and is held by reference here, so it
  // outlives the indicators when the session drops them and makes others.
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
  void OpenNetworkPage(bool) override {}
  int made = 0;
  std::vector<bool> shown;
};

class PartieTest : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    race::InstallArchiveLink(&archive);
    rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
    session = NodRef<CPartie>::Adopt(new CPartie());
    session->SetClock(clock);
  }
  void TearDown() override {
    // The session goes first and the referee after it; the registry is emptied before the boats'
    // own references are let go, so it never lists a boat that has gone. The link is taken out
    // last because the archive it points to is a member of this fixture.
    session.Reset();
    rules.Reset();
    CBateau::ClearBoats();
    archive.boats.clear();
    race::InstallArchiveLink(nullptr);
    BehaviourFixture::TearDown();
  }
  // A behaviour attached to a new owner and active, as a loaded race's behaviours are.
  CountingBhv* ActiveBehaviour() {
    auto* owner = behaviour_test::MadeWithReference<CObjBhv>();
    // The fixture takes over the reference made with the owner, which keeps the owner, and the
    // behaviour attached to it, in being until the test ends.
    m_owners.push_back(NodRef<CObjBhv>::TakeOver(owner));
    auto* behaviour = behaviour_test::MadeWithReference<CountingBhv>();
    EXPECT_TRUE(owner->AddBehaviour(behaviour));
    owner->ActivateBehaviour(behaviour);
    return behaviour;
  }

  std::int64_t now = 5000;
  // The clock asks for the time through this function at each reading, so a test moves time on by
  // assigning to now. The session uses this same clock, set in SetUp.
  framework::GameClock clock{[this] { return now; }};
  RecordingArchive archive;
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
  // The name runs from after the last backslash to the last dot, so a path without a folder works
  // and b.c.qrn keeps its inner dot as B.C.
  for (const Case& c : {Case{"Base\\Composite\\Port.qrn", "PORT"}, Case{"Race.qrn", "RACE"},
                        Case{"BaseAuckland2\\Composite\\Auckland2.qrn", "AUCKLAND2"}, Case{"a\\b.c.qrn", "B.C"}}) {
    session->SetCompositePath(c.path);
    EXPECT_EQ(session->GetSiteName(), c.site) << c.path;
    EXPECT_EQ(session->GetCompositePath(), c.path);
  }
}

TEST_F(PartieTest, AMatchRaceAllowsTwoPlayersAndAFleetRaceEight) {
  NodRef<CDPlayQRNEngine> network = NodRef<CDPlayQRNEngine>::Adopt(new CDPlayQRNEngine());
  // The fixture's session was made before this network existed. One made after it starts as a
  // match race, so the limit is 2 before a mode is chosen.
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
  // The path's first folder names the site base. It is joined to the start folder with a backslash
  // and opened before the composite loads, and the base that was open earlier is opened again
  // last.
  EXPECT_EQ(archive.calls,
            (std::vector<std::string>{"base /game\\BaseAuckland2", "load /game\\BaseAuckland2\\Composite\\fleet.qrn",
                                      "base /game/base/"}));
  EXPECT_EQ(archive.base, "/game/base/") << "exactly the base it found";
  archive.calls.clear();
  archive.compositeFails = true;
  EXPECT_EQ(session->LoadComposite("Base\\composite\\Sound.qrn"), 0);
  EXPECT_EQ(archive.calls.back(), "base /game/base/") << "the base comes back after a failed load too";
  archive.calls.clear();
  archive.failingBase = "/game\\Nowhere";
  EXPECT_EQ(session->LoadComposite("Nowhere\\Composite\\x.qrn"), 0);
  // When the site base does not open, no composite is loaded at all, but the earlier base is still
  // opened again.
  EXPECT_EQ(archive.calls, (std::vector<std::string>{"base /game\\Nowhere", "base /game/base/"}));
}

TEST_F(PartieTest, ALoadReportsTheCompositesOwnResultWhateverTheBaseBefore) {
  archive.base = "";
  EXPECT_EQ(session->LoadComposite("BaseAuckland2\\Composite\\fleet.qrn"), 1) << "no base before: none to reopen";
  EXPECT_EQ(archive.calls.size(), 2u);
  archive.calls.clear();
  // The base is set by hand to one that will refuse to open, so the site opens and the composite
  // loads, and only the reopening at the end fails.
  archive.base = "/game/gone/";
  archive.failingBase = "/game/gone/";
  EXPECT_EQ(session->LoadComposite("BaseAuckland2\\Composite\\fleet.qrn"), 1)
      << "a base that cannot be opened again does not undo a load that succeeded";
}

TEST_F(PartieTest, ACompositeOutsideTheGameFolderIsRefusedBeforeAnythingOpens) {
  // The refused forms are a path from the root with either slash, a step up at the front or
  // further in, a drive letter and an empty path.
  for (const char* path : {"/etc/Composite/x.qrn", "\\Base\\Composite\\x.qrn", "..\\Base\\Composite\\x.qrn",
                           "Base\\Composite\\..\\..\\..\\x.qrn", "C:\\Base\\Composite\\x.qrn", ""}) {
    EXPECT_EQ(session->LoadComposite(path), 0) << path;
  }
  EXPECT_TRUE(archive.calls.empty());
  // Two dots count as a step up only when they are a whole folder name between separators, so
  // Base.. and x..y.qrn pass.
  EXPECT_EQ(session->LoadComposite("Base..\\Composite\\x..y.qrn"), 1) << "dots inside names are fine";
}

TEST_F(PartieTest, ATimeTrialLoadsItsOwnCompositeInItsLanguage) {
  session->SetGameType(CPartie::kTimeTrial);
  session->SetLanguage(CPartie::kEnglish);
  // The language ending goes to the composite set here as the session's own. That is why
  // fleet.qrn, loaded below in the same time trial, keeps its name.
  session->SetCompositePath("Site\\Composite\\Race.qrn");
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\Race.qrn"), 1);
  // Entry 0 of the calls is the opening of the site base, so entry 1 is the load.
  EXPECT_EQ(archive.calls[1], "load /game\\Site\\Composite\\Race_uk.qrn");
  archive.calls.clear();
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\fleet.qrn"), 1) << "other composites stay as they are";
  EXPECT_EQ(archive.calls[1], "load /game\\Site\\Composite\\fleet.qrn");
  archive.calls.clear();
  // The language is still English, yet the _fr name is kept: a name that already ends in a
  // language gets no second ending.
  session->SetCompositePath("Site\\Composite\\Race_fr.qrn");
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\Race_fr.qrn"), 1);
  EXPECT_EQ(archive.calls[1], "load /game\\Site\\Composite\\Race_fr.qrn") << "a name in a language loads as it is";
  archive.calls.clear();
  session->SetLanguage(CPartie::kFrench);
  session->SetCompositePath("Site\\Composite\\Race.qrn");
  EXPECT_EQ(session->LoadComposite("Site\\Composite\\Race.qrn"), 1);
  EXPECT_EQ(archive.calls[1], "load /game\\Site\\Composite\\Race_fr.qrn");
}

TEST_F(PartieTest, ABoatLoadsFromItsKindAndLevelWithItsTextureVariantDuringTheLoadOnly) {
  struct Case {
    std::uint32_t flags;
    int index;
    const char* level;
    const char* composite;
  };
  // The low four bits of the flags give the kind and the next ones the level. 0x27 is level 2,
  // Arcade, with kind 7, melgeIA.qrn; 0x02 is level 0, Intermediate, with kind 2, corelPlayer.qrn.
  for (const Case& c : {Case{0x19, 1, "Expert", "acupIA.qrn"}, Case{0x27, 2, "Arcade", "melgeIA.qrn"},
                        Case{0x02, 1, "Intermediate", "corelPlayer.qrn"}, Case{0x1C, 0, "Expert", "acupGhost.qrn"},
                        Case{0x14, 3, "Expert", "melge.qrn"}}) {
    archive.calls.clear();
    archive.boatsPerLoad = 1;
    CBateau* boat = session->AddBoat(c.flags, c.index);
    const std::string level = c.level;
    // The variant is set before anything opens, so that it holds during the load, and goes back to
    // 0 last, after the base is restored. Otherwise the next load would take this boat's textures.
    EXPECT_EQ(archive.calls,
              (std::vector<std::string>{"variant " + std::to_string(c.index), "base /game\\" + level,
                                        "load /game\\" + level + "\\Composite\\" + c.composite, "base /game/base/",
                                        "variant 0"}))
        << c.composite;
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat, archive.boats.back().Get()) << "the boat the load added";
    EXPECT_EQ(boat->GetKindFlags(), c.flags);
    EXPECT_EQ(boat->GetBoatIndex(), c.index);
  }
  archive.calls.clear();
  EXPECT_EQ(session->AddBoat(0x1D, 1), nullptr) << "kind 13";
  EXPECT_EQ(session->AddBoat(0x10, 1), nullptr) << "kind 0";
  EXPECT_TRUE(archive.calls.empty());
  // Kind 3 is a known kind, so this load does run. The archive's boat count has run down to zero
  // in the loop above, so no boat is there to return.
  EXPECT_EQ(session->AddBoat(0x13, 1), nullptr) << "a load that adds no boat";
  archive.compositeFails = true;
  archive.boatsPerLoad = 1;
  EXPECT_EQ(session->AddBoat(0x13, 1), nullptr) << "a failed load";
  // The variant returns to 0 after a failed load as well.
  EXPECT_EQ(archive.calls.back(), "variant 0");
}

TEST_F(PartieTest, ThePlayerNameIsCutToSixtyThreeBytesAndRenamesThePlayersBoat) {
  session->SetPlayerName(std::string(70, 'x'));
  // Of the 70 characters the first 63 are kept.
  EXPECT_EQ(session->GetPlayerName(), std::string(63, 'x'));
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  session->SetPlayerBoat(boat.Get());
  session->SetPlayerName("Skipper");
  EXPECT_EQ(boat->GetDisplayName(), "Skipper");
  EXPECT_EQ(simulation::Find<simulation::RaceLink>()->GetPlayerBoat(), boat.Get()) << "the session is the race link";
}

TEST_F(PartieTest, TheEndOfALoadActivatesEveryBehaviourOfTheSceneOnceAndAStartedTimeTrialGoesOn) {
  struct Case {
    std::int32_t gameType;
    bool started;
  };
  test_support::OverlayDouble overlay;
  const test_support::ScopedLink<simulation::FrontEndLink> overlayLink(&overlay);
  for (const Case& c : {Case{1, false}, Case{CPartie::kTimeTrial, true}}) {
    NodRef<CGMRepere> root = NodRef<CGMRepere>::Adopt(new CGMRepere());
    std::vector<CountingBhv*> behaviours;
    // A frame with a behaviour of its own, a child frame whose object has one.
    auto* frame = new CGMRepere();
    root->AddChildFrame(frame);
    auto* child = new CGMRepere();
    frame->AddChildFrame(child);
    auto* object = new CObjQRN();
    object->AddRef();
    child->SetAttachedObject(object);
    // One owner is a frame and the other an object attached to that frame's child, so the end of
    // the load has to walk down the frames and also look at what is attached to them.
    for (CObjBhv* owner : {static_cast<CObjBhv*>(frame), static_cast<CObjBhv*>(object)}) {
      behaviours.push_back(behaviour_test::MadeWithReference<CountingBhv>());
      ASSERT_TRUE(owner->AddBehaviour(behaviours.back()));
    }
    session->SetGameType(c.gameType);
    session->FinishLoad(root.Get());
    // This stands in for one frame: every registered owner processes its behaviours once. A
    // behaviour activated twice by the load would show more than one start or step.
    CObjBhv::BehaviourOwners().ForEach([](CNod* owner) {
      static_cast<CObjBhv*>(owner)->ProcessBehaviours();
      return 0;
    });
    for (const CountingBhv* behaviour : behaviours) {
      EXPECT_TRUE(behaviour->IsActive());
      EXPECT_EQ(behaviour->starts, 1) << "started once";
      EXPECT_EQ(behaviour->steps, 1) << "one step in a frame";
    }
    EXPECT_TRUE(rules->IsStarted()) << "the clock started";
    // The clock and the referee start in both cases, but only the time trial comes out of the load
    // with its race already started.
    EXPECT_EQ(session->IsRaceStarted(), c.started);
    EXPECT_TRUE(overlay.raceMessages.empty()) << "no countdown in a time trial, and none before a start";
    // The session is cleared while the frames are still joined, and only then are they taken
    // apart, so the next case begins with none of these behaviours active.
    session->Clear();
    root->RemoveAllChildFrames();
  }
}

TEST_F(PartieTest, LoadStartsTheActiveBehavioursAndFailsWithItsComposite) {
  CountingBhv* behaviour = ActiveBehaviour();
  const int startsBefore = behaviour->starts;
  session->SetCompositePath("BaseAuckland2\\Composite\\Auckland2.qrn");
  EXPECT_EQ(session->Load(), 1);
  EXPECT_FALSE(session->IsResultReady());
  // The difference is what counts, since activating the behaviour in the helper may have started
  // it already. A load that fails, below, must add no further start.
  EXPECT_EQ(behaviour->starts, startsBefore + 1);
  archive.compositeFails = true;
  EXPECT_EQ(session->Load(), 0);
  EXPECT_EQ(behaviour->starts, startsBefore + 1);
}

TEST_F(PartieTest, TheRaceClockRestartsNowWithTheBehavioursResetAndTheRefereeStarted) {
  CountingBhv* behaviour = ActiveBehaviour();
  // The session is paused first so that the test can see the restart lift the pause.
  session->SetPause(true);
  now = 9000;
  session->StartClock();
  EXPECT_FALSE(session->IsPaused());
  // The race start and the game time both take the present, 9000, and the frame time is 0, so the
  // first frame does not count the time that passed before the restart.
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
  // The list of active behaviours and a behaviour's own flag are separate. Clearing takes it off
  // the list, so it no longer runs, while the flag stays set and marks it for the next start.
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
  // Indicators exist from the call before, so this one only passes the flag on and the count of
  // those made stays at 1.
  session->SetIndicatorsVisible(false);
  EXPECT_NE(session->GetIndicators(), nullptr);
  EXPECT_EQ(frontEnd.made, 1);
  session->Clear();
  // Asking is enough to have new indicators made after a clear. They are not told to show or hide,
  // so the record at the end still holds the two earlier calls.
  EXPECT_NE(session->GetIndicators(), nullptr);
  EXPECT_EQ(frontEnd.made, 2) << "a cleared session's indicators went with its scene";
  // The front end is a local of this test, so the link must be taken out before it goes.
  race::InstallFrontEndLink(nullptr);
  EXPECT_EQ(frontEnd.shown, (std::vector<bool>{true, false}));
}

TEST_F(PartieTest, TheChatReadsTheSessionsClock) {
  clock.GameTime = 4321;
  session->GetChat()->AddLine("A", "b", 0);
  // The line is stamped with the game time at the moment it is added, read from the clock that
  // SetUp gave the session.
  EXPECT_EQ(session->GetChat()->GetLine(0).time, 4321u);
}

}  // namespace

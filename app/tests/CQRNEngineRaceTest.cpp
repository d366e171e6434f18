// The race hooks: the loading progress of a race load with computer-steered boats, the loading
// screen that ends two frames after it, an unloadable race composite, and load-unload-restart
// cycles that leave the registries as they found them; the console shown only while a race is
// loaded; the course's start delay, countdown and laps agreed at the load, the player's boat named
// from its session, the computer-steered boats' network ids, the referee relaxed at the arcade
// level, the lobby's result from the referee's ranks, and "GO" on the HUD once the course starts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/tests/EngineTestDoubles.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/CObjGDB.h"
#include "framework/objects/CObjQRN.h"
#include "network/CDPlayEngine.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

namespace engine_test {
namespace {

class RaceHooksTest : public EngineFixture {
 protected:
  void SetUp() override { MakeEngine(true); }
  // A frame's drawing: "Render" or "RenderLoading".
  std::string Frame() {
    log.clear();
    engine->Run();
    for (const std::string& entry : log) {
      if (entry == "Render" || entry == "RenderLoading") return entry;
    }
    return "none";
  }
};

TEST_F(RaceHooksTest, ThreeComputerBoatsShareTheProgressAndTheSceneIsDrawnTwoFramesLater) {
  // A client keeps the composite it was given: none here, so the load needs no file.
  engine->network->SetSession(SessionRole::kClient, 2, 2);
  engine->session->SetCompositePath("");
  engine->session->SetComputerBoatCount(3);
  engine->progress.clear();
  ASSERT_EQ(engine->LoadRace(), 0);
  EXPECT_EQ(engine->progress, (Log{"0.01", "0.03", "0.05", "0.50", "0.55", "0.65", "0.70", "0.75", "0.75", "0.80",
                                   "0.85", "0.90", "0.95", "0.97"}));
  EXPECT_EQ(engine->session->boats, (Log{"19 2", "25 1", "25 2", "25 3"})) << "the player (a client's), then kinds 7-9";
  EXPECT_EQ(engine->GetProgress(), CQRNEngine::kLoadedProgress);
  EXPECT_EQ(Frame(), "RenderLoading") << "one more loading screen";
  EXPECT_EQ(engine->GetProgress(), 1.0f);
  EXPECT_EQ(Frame(), "Render");
}

TEST_F(RaceHooksTest, AnUnloadableCompositeGives8192AndStillEndsTheLoadingScreen) {
  // Every start but a client's loads the default site, which this folder does not hold.
  ASSERT_EQ(engine->LoadRace(), CQRNEngine::kRaceNotLoaded);
  EXPECT_EQ(engine->session->GetCompositePath(), CQRNEngine::kDefaultComposite);
  EXPECT_EQ(engine->session->GetRaceFlags(), 0x13);
  EXPECT_EQ(engine->GetProgress(), CQRNEngine::kLoadedProgress);
  EXPECT_EQ(Frame(), "RenderLoading");
  EXPECT_EQ(Frame(), "Render");
}

TEST_F(RaceHooksTest, TwentyLoadUnloadRestartCyclesLeaveTheRegistriesAsTheyWere) {
  const int objects = CObjQRN::GetCount();
  const int textures = GlobalTextureList().GetCount();
  for (int cycle = 0; cycle < 20; ++cycle) {
    SCOPED_TRACE(cycle);
    // The unload makes the network session again: the client's role is given back each time.
    engine->network->SetSession(SessionRole::kClient, 2, 2);
    engine->session->SetCompositePath("");
    ASSERT_EQ(engine->LoadRace(), 0);
    EXPECT_EQ(engine->UnloadRace(false), 0);
    EXPECT_EQ(engine->GetProgress(), 0.0f) << "back to the menu's loading screen";
    engine->RestartRace(false);
    ASSERT_NE(engine->GetSession(), nullptr);
    ASSERT_NE(engine->GetRenderManager(), nullptr);
    EXPECT_NE(engine->GetRenderManager()->GetScene(), nullptr);
    EXPECT_EQ(CQRNEngine::PatchRegistry().GetCount(), 0u);
  }
  EXPECT_EQ(CObjQRN::GetCount(), objects);
  EXPECT_EQ(GlobalTextureList().GetCount(), textures);
}

TEST_F(RaceHooksTest, TheLoadPreparesTheRadarTheConsoleAndTheIndicatorsAndTheUnloadTakesThemBack) {
  engine->network->SetSession(SessionRole::kClient, 2, 2);
  engine->session->SetCompositePath("BaseAuckland2\\Composite\\Auckland2.qrn");
  engine->session->compositesLoad = true;
  engine->textures.AddFilledTexture("Radar_Auckland2", 64, 64);
  engine->textures.WriteSideFile("Radar_Auckland2", ".cuv",
                                 "Fond 0 0 7 7\ncote 8 0 15 7\nwinds 16 0 23 7\nstreams 24 0 31 7\n"
                                 "Lignedepart 32 0 39 7\nboueeR 40 0 47 7\nboueeJ 48 0 55 7\nbato 56 0 63 7\n"
                                 "batojoueur 0 8 7 15\n");
  engine->paintedTextures = true;
  EXPECT_FALSE(engine->GetConsole()->IsShown()) << "no console under the menus before a race";
  log.clear();
  ASSERT_EQ(engine->LoadRace(), 0);
  EXPECT_TRUE(engine->GetRadar()->IsLoaded()) << "the site's radar pictures";
  EXPECT_TRUE(engine->GetConsole()->IsShown()) << "a network race shows the console at once";
  EXPECT_EQ(CountOf(log, "indicators.Load"), 1);
  ASSERT_FALSE(engine->boxes.empty());
  EXPECT_EQ(engine->boxes[0].rfind("Radar: \"Radar_Auckland2.txt\" non trouv", 0), 0u)
      << "the site's calibration asked for: " << engine->boxes[0];
  EXPECT_EQ(engine->GetRadar()->GetMode(), 1u) << "a network race shows the radar at once";

  ASSERT_NO_FATAL_FAILURE(engine->GiveFlags());
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->SetCountry(-1, 6);
  ASSERT_EQ(engine->GetContextInfo()->GetNextFlag(), engine->GetContextInfo()->GetFirstFlag() + 1);
  EXPECT_EQ(engine->UnloadRace(false), 0);
  EXPECT_EQ(engine->GetContextInfo()->GetNextFlag(), engine->GetContextInfo()->GetFirstFlag())
      << "every flag slot free again";
  EXPECT_FALSE(engine->GetRadar()->IsLoaded()) << "the site's pictures went with the race";
  EXPECT_FALSE(engine->GetConsole()->IsShown()) << "no console under the menus after the race";
}

// The current course as a race load finds it (none is in this folder's composites).
class CourseLoadTest : public RaceHooksTest {
 protected:
  void SetUp() override {
    RaceHooksTest::SetUp();
    course->SetActive(true);
    // A client keeps the composite it was given: none here, so the load needs no file.
    engine->network->SetSession(SessionRole::kClient, 2, 2);
    engine->session->SetCompositePath("");
    engine->session->SetLaps(3);
  }
  NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
};

TEST_F(CourseLoadTest, ARaceGivesTheCourseItsStartDelayAndTheCourseWithoutLapsTakesTheSessions) {
  ASSERT_EQ(engine->LoadRace(), 0);
  EXPECT_EQ(course->GetStartDelay(), 180000);
  EXPECT_FALSE(course->HasNoCountdown());
  EXPECT_EQ(course->GetLaps(), 3);
  EXPECT_EQ(engine->session->GetLaps(), 3);
}

TEST_F(CourseLoadTest, TheChampionshipsStartDelayReachesTheCourseAndOneOf1500MsOrLessHasNoCountdown) {
  const std::pair<std::int32_t, bool> kCases[] = {{1500, true}, {1501, false}, {300000, false}};
  for (const auto& [delay, noCountdown] : kCases) {
    engine->GetChampionship()->SetStartDelay(delay);
    ASSERT_EQ(engine->LoadRace(), 0);
    EXPECT_EQ(course->GetStartDelay(), delay);
    EXPECT_EQ(course->HasNoCountdown(), noCountdown) << delay;
  }
}

TEST_F(CourseLoadTest, ACourseWithLapsGivesThemToTheSession) {
  course->SetLaps(5);
  ASSERT_EQ(engine->LoadRace(), 0);
  EXPECT_EQ(engine->session->GetLaps(), 5);
  EXPECT_EQ(course->GetLaps(), 5);
}

TEST_F(CourseLoadTest, ATimeTrialStartsAtOnceWithoutACountdownAndSailsAtLeastOneLap) {
  engine->session->SetGameType(CPartie::kTimeTrial);
  ASSERT_EQ(engine->LoadRace(), 0);
  EXPECT_EQ(course->GetStartDelay(), 0);
  EXPECT_TRUE(course->HasNoCountdown());
  EXPECT_EQ(course->GetLaps(), 1);
  EXPECT_EQ(engine->session->GetLaps(), 1);
}

// The player's boat as the load names it: the session's player name alone, or on the network the
// network's player name, the country flag outside a time trial and, on the host, the local
// player's ids.
TEST_F(RaceHooksTest, ThePlayersBoatTakesTheNamesCountryAndIdsOfItsSession) {
  struct Case {
    const char* name;
    SessionRole role;
    std::int32_t gameType;
    const char* displayName;
    int country;
    int playerId;
    int lobbyId;
  };
  constexpr std::int32_t kFleet = 1;
  for (const Case& c :
       {Case{"alone", SessionRole::kNone, kFleet, "Skipper", CBateau::kNoCountry, -1, -1},
        Case{"client", SessionRole::kClient, kFleet, "Netname", 5, -1, -1},
        Case{"host", SessionRole::kHost, kFleet, "Netname", 5, 7, 42},
        Case{"host of a time trial", SessionRole::kHost, CPartie::kTimeTrial, "Netname", CBateau::kNoCountry, 7, 42}}) {
    SCOPED_TRACE(c.name);
    NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
    engine->network->SetSession(c.role, 2, 2);
    engine->network->SetLocalPlayer(7, 42);
    engine->network->SetDefaultPlayerName("Netname");
    engine->session->compositesLoad = true;
    engine->session->SetCompositePath("");
    engine->session->SetRaceFlags(0x13);
    engine->session->SetGameType(c.gameType);
    engine->session->SetPlayerName("Skipper");
    engine->session->SetCountry(5);
    engine->session->makeBoat = [&boat](std::uint32_t flags, int index) -> CBateau* {
      return flags == 0x13 && index != 0 ? boat.Get() : nullptr;
    };
    ASSERT_EQ(engine->LoadRace(), 0);
    EXPECT_EQ(engine->session->GetPlayerBoat(), boat.Get());
    EXPECT_EQ(boat->GetDisplayName(), c.displayName);
    EXPECT_EQ(boat->GetCountry(), c.country);
    EXPECT_EQ(boat->GetNetPlayerId(), c.playerId);
    EXPECT_EQ(boat->GetLobbyPlayerId(), c.lobbyId);
    engine->session->SetPlayerBoat(nullptr);
    EXPECT_EQ(engine->UnloadRace(false), 0);
  }
}

// On the network the computer-steered boats travel under 10, 11, ...; the host's also carry that
// number as their player id, by which the boat states and penalty messages of a client name them.
TEST_F(RaceHooksTest, TheComputerBoatsTravelUnderTheirNumbersAndTheHostsCarryThemAsPlayerIds) {
  for (const SessionRole role : {SessionRole::kHost, SessionRole::kClient}) {
    SCOPED_TRACE(static_cast<int>(role));
    engine->network->SetSession(role, 2, 2);
    engine->session->compositesLoad = true;
    engine->session->SetCompositePath("");
    engine->session->SetComputerBoatCount(2);
    std::vector<NodRef<CBateau>> boats;
    engine->session->makeBoat = [&boats](std::uint32_t, int) {
      boats.push_back(NodRef<CBateau>::Adopt(new CBateau()));
      return boats.back().Get();
    };
    ASSERT_EQ(engine->LoadRace(), 0);
    ASSERT_EQ(boats.size(), 3u);
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(CDPlayEngine::GetObjectNetId(*boats[j]), static_cast<std::uint32_t>(9 + j));
      EXPECT_EQ(boats[j]->GetNetPlayerId(), role == SessionRole::kHost ? 9 + j : CBateau::kNoNetPlayer);
    }
    engine->session->SetPlayerBoat(nullptr);
    EXPECT_EQ(engine->UnloadRace(false), 0);
  }
}

// The level decides whether the referee gives turn penalties: none at the arcade level; a level
// word with both bits leaves the setting as it was.
TEST_F(RaceHooksTest, TheArcadeLevelRelaxesTheRefereeAndTheOtherLevelsDoNot) {
  struct Case {
    std::uint32_t flags;
    bool before;
    bool relaxed;
  };
  CISAFRuleManager* rules = engine->GetRulesManager();
  ASSERT_NE(rules, nullptr);
  for (const Case& c : {Case{0x23, false, true}, Case{0x13, true, false}, Case{0x03, true, false},
                        Case{0x33, true, true}, Case{0x33, false, false}}) {
    SCOPED_TRACE(c.flags);
    // A client keeps the level it was given.
    engine->network->SetSession(SessionRole::kClient, 2, 2);
    rules->SetRelaxed(c.before);
    engine->session->compositesLoad = true;
    engine->session->SetCompositePath("");
    engine->session->SetRaceFlags(c.flags);
    ASSERT_EQ(engine->LoadRace(), 0);
    EXPECT_EQ(rules->IsRelaxed(), c.relaxed);
    EXPECT_TRUE(rules->IsStarted()) << "started with the race clock";
    EXPECT_EQ(engine->UnloadRace(false), 0);
  }
}

// The lobby's result of the race: the player boat's lobby id, and whether it finished first.
TEST_F(RaceHooksTest, TheLobbyResultNamesThePlayersBoatAndWhetherItWon) {
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  NodRef<CBateau> other = NodRef<CBateau>::Adopt(new CBateau());
  EXPECT_FALSE(engine->GetPlayerResult()) << "no player boat";
  engine->session->SetPlayerBoat(boat.Get());
  boat->SetLobbyPlayerId(42);
  CISAFRuleManager* rules = engine->GetRulesManager();
  std::optional<LobbyRaceResult> result = engine->GetPlayerResult();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->lobbyId, 42);
  EXPECT_EQ(result->points, 0);
  EXPECT_FALSE(result->winner);
  // Ranks as the course's finish line gives them: the other boat first, then in a second race the
  // player's.
  NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
  course->SetActive(true);
  for (const bool playerFirst : {false, true}) {
    course->SetStarted(true);
    for (CBateau* finisher : playerFirst ? std::array{boat.Get(), other.Get()} : std::array{other.Get(), boat.Get()}) {
      rules->AddBoatCache(finisher);
      rules->FindBoatCache(finisher)->RecordFinish();
    }
    EXPECT_EQ(engine->GetPlayerResult()->winner, playerFirst);
    for (CBateau* finisher : {other.Get(), boat.Get()}) rules->RemoveBoatCache(finisher);
  }
  engine->session->SetPlayerBoat(nullptr);
}

}  // namespace

// The HUD of a drawn race: "GO" once when the current course starts.
class CourseHudTest : public EngineFixture {
 protected:
  void SetUp() override {
    MakeEngine(true, [](TestEngine& e) { e.drawForReal = true; });
    engine->network->SetSession(SessionRole::kClient, 2, 2);
    engine->session->SetCompositePath("");
    ASSERT_EQ(engine->LoadRace(), 0);
    course->SetActive(true);
    engine->LoadLanguage("GO(\"GO!\")\r\n");
  }
  std::vector<std::string> Posts() { return engine->Context().Messages(); }
  NodRef<CParcours> course = NodRef<CParcours>::Adopt(new CParcours());
};

TEST_F(CourseHudTest, GoIsPostedOnceWhenTheCourseStarts) {
  engine->Run();
  engine->Run();
  EXPECT_TRUE(Posts().empty());
  course->SetStarted(true);
  engine->Run();
  engine->Run();
  ASSERT_EQ(Posts(), std::vector<std::string>{"GO! | "}) << "resolved through the language";
  const CContextInfo::CMsgDesc& go = engine->Context().GetCurrent();
  EXPECT_EQ(go.priority, 112u);
  EXPECT_EQ(go.colour, MsgColourYellow);
  EXPECT_EQ(go.size, MsgSizeWide);
  EXPECT_EQ(go.duration, 3000u);
}

}  // namespace engine_test

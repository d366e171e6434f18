// The time trial's ghost in the engine's frames: parked until the run starts, the player's run
// recorded (nothing while paused), a new best time announced, stored and kept as the ghost, an
// equal time told once, and a recording that cannot take the best run's place changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/BoatOnFrame.h"
#include "app/tests/EngineTestDoubles.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

namespace stdfs = std::filesystem;

std::string ReadText(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const stdfs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A menu item that counts how often it is asked to show its source's value again.
class RefreshedItem : public CMenuItem {
 public:
  RefreshedItem(CMenuMain* page, std::string identifier) : CMenuItem(page, std::move(identifier)) {}
  bool Build(float, float, int, int) override { return true; }
  void Draw(CRenderVirtual&) override {}
  void SetState(int) override {}
  bool HitTest(float, float) const override { return false; }
  void ApplyTexts() override {}
  void RefreshFromSource() override { ++refreshes; }
  int refreshes = 0;
};

// A time trial loaded in a start folder of its own (with its "base"), the player's boat and the
// ghost as test boats, and a menu page showing the best time in its third "BATEAU1".
class GhostTest : public EngineFixture {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    start = stdfs::canonical(m_temp.Path());
    base = start / "base";
    stdfs::create_directories(base);
    stdfs::current_path(start);
    MakeEngine(true, [](TestEngine& e) { e.drawForReal = true; });
    engine->LoadLanguage(
        "NEWBESTTIME(\"NEW BEST\")\r\nBESTTIME(\"TIME #\")\r\nNONEWBESTTIME(\"NO BETTER\")\r\n"
        "NOBESTTIME(\"TRY AGAIN\")\r\nPAUSE(\"PAUSED\")\r\n");
    CMenuMain* training = engine->Menu().AddPage("Entrainement");
    for (int i = 0; i < 3; ++i) {
      bestTimeItem = new RefreshedItem(training, "BATEAU1");
      training->AddItem(bestTimeItem);
    }
    // A client keeps the composite it was given: none, so the load needs no file.
    engine->network->SetSession(SessionRole::kClient, 2, 2);
    session = engine->session;
    session->SetCompositePath("");
    session->SetGameType(CPartie::kTimeTrial);
    session->SetPlayerBoat(player.boat);
    session->makeBoat = [this](std::uint32_t flags, int index) -> CBateau* {
      return flags == 0x13 + 9 && index == 0 ? ghost.boat : nullptr;
    };
    ASSERT_EQ(engine->LoadRace(), 0);
    ASSERT_EQ(engine->GetGhostBoat(), ghost.boat);
    EXPECT_TRUE(ghost.boat->IsGhost());
    session->SetCompositePath(std::string(CQRNEngine::kDefaultComposite));
    Frame();
  }
  void TearDown() override {
    ReleaseEngine();
    stdfs::current_path(m_previous);
  }

  void Frame() {
    now += 16;
    engine->Run();
  }
  // The player's run as its rules cache records it (the cache made on first use): started
  // correctly or not, finish complete or not.
  void SetRun(bool started, bool finished) {
    CISAFRuleManager* rules = engine->GetRulesManager();
    rules->AddBoatCache(player.boat);
    CISAFDataCache* cache = rules->FindBoatCache(player.boat);
    cache->SetStartState(started ? CISAFDataCache::kStarted : CISAFDataCache::kStartUndetermined);
    cache->SetFinishState(finished ? CISAFDataCache::kFinished : CISAFDataCache::kFinishUndetermined);
  }
  // Frames of a run that ends after ms: it starts, runs, keeps its time and completes.
  void CompleteRun(float ms, int frames = 10) {
    SetRun(true, false);
    for (int i = 0; i < frames; ++i) Frame();
    session->SetElapsedRaceTime(ms);
    Frame();
    SetRun(true, true);
    Frame();
  }
  FakeContextInfo& Context() { return engine->Context(); }
  // The message shown and those waiting.
  std::vector<std::string> Posts() { return Context().Messages(); }
  // Frames after which the message shown has not been posted again.
  void ExpectToldOnce() {
    const std::uint32_t since = Context().GetCurrentStart();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Context().GetCurrentStart(), since) << "the completed run is judged once";
  }
  int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

  stdfs::path start;
  stdfs::path base;
  BoatOnFrame player;
  BoatOnFrame ghost;
  FakeSession* session = nullptr;
  // The third "BATEAU1" of the page (the page holds it).
  RefreshedItem* bestTimeItem = nullptr;

 private:
  test_support::TempFolder m_temp;
  stdfs::path m_previous;
};

TEST_F(GhostTest, TheGhostWaitsOutOfSightUntilThePlayersRunStarts) {
  Frame();
  framework::CVect3 parked = ghost.Position();
  EXPECT_EQ(parked.x, -100.0f);
  EXPECT_EQ(parked.y, -1000.0f);
  EXPECT_EQ(parked.z, -100.0f);
  EXPECT_FALSE(engine->GetDemoFactory().IsRecording()) << "no rules cache: nothing recorded";
  SetRun(false, false);
  Frame();
  EXPECT_FALSE(engine->GetDemoFactory().IsRecording());
  EXPECT_GE(Count("indicators.Ghost"), 2) << "the ghost shimmers";
  EXPECT_GE(Count("indicators.Timers 0 900000"), 1) << "no run yet, and no best time";
  SetRun(true, false);
  Frame();
  EXPECT_TRUE(engine->GetDemoFactory().IsRecording());
  EXPECT_TRUE(stdfs::exists(base / "Current.RCD"));
}

TEST_F(GhostTest, A65432MsRunIsAnnouncedStoredAndKeptAsTheGhostWhilePausedFramesRecordNothing) {
  SetRun(true, false);
  for (int i = 0; i < 5; ++i) Frame();
  session->SetPause(true);
  for (int i = 0; i < 7; ++i) Frame();
  session->SetPause(false);
  // The pause's message fades away meanwhile.
  now += 2000;
  Frame();
  CompleteRun(65432.0f, 4);
  EXPECT_EQ(engine->GetCurrentTime(), 65432.0f);
  EXPECT_EQ(engine->GetBestTime(), 65432.0f);
  EXPECT_GE(Count("indicators.Timers 65432 65432"), 1) << "the run's time against the new best";

  ASSERT_EQ(Posts(), (std::vector<std::string>{"NEW BEST | TIME 01:05:43"}));
  const CContextInfo::CMsgDesc& posted = Context().GetCurrent();
  EXPECT_EQ(posted.priority, 5u);
  EXPECT_EQ(posted.colour, MsgColourWhite);
  EXPECT_EQ(posted.size, MsgSizeWide);
  EXPECT_EQ(posted.duration, 30000u);
  EXPECT_EQ(posted.hold, 1000u);
  EXPECT_EQ(Count("play Victory"), 1);
  EXPECT_EQ(bestTimeItem->refreshes, 1) << "the third \"BATEAU1\" of \"Entrainement\" shows the new time";

  EXPECT_EQ(ReadText(start / "QRNBestTime.RCD"), "[BestTime]\r\n19Auckland2=65432\r\n");
  EXPECT_FALSE(stdfs::exists(base / "Current.RCD")) << "renamed, not copied";
  const std::string ghostRun = ReadText(base / "19Auckland2Record.RCD");
  const std::string header =
      "\x0a"
      "AUCKLAND2\n";
  ASSERT_GE(ghostRun.size(), header.size() + 4);
  EXPECT_EQ(ghostRun.substr(0, header.size()), header);
  // One sample in each started, unpaused frame: 5, 1, then 4 + 2 of CompleteRun.
  EXPECT_EQ((ghostRun.size() - header.size() - 4) / 64, 12u);
  EXPECT_EQ((ghostRun.size() - header.size() - 4) % 64, 0u);

  ExpectToldOnce();
  EXPECT_TRUE(stdfs::exists(base / "19Auckland2Record.RCD"));
}

TEST_F(GhostTest, AnEqualTimeIsNotANewBestAndIsToldOnce) {
  CompleteRun(65432.0f);
  const std::string best = ReadText(base / "19Auckland2Record.RCD");
  CompleteRun(65432.0f, 20);
  EXPECT_EQ(Posts(), (std::vector<std::string>{"NO BETTER | TRY AGAIN"}));
  ExpectToldOnce();
  EXPECT_EQ(ReadText(base / "19Auckland2Record.RCD"), best) << "the ghost stays";
  EXPECT_EQ(platform::ini::ReadProfileInt(start / "QRNBestTime.RCD", "BestTime", "19Auckland2", 0), 65432);
  EXPECT_EQ(Count("play Victory"), 1);
  CompleteRun(65431.0f);
  EXPECT_EQ(Posts(), (std::vector<std::string>{"NEW BEST | TIME 01:05:43"}));
  EXPECT_EQ(platform::ini::ReadProfileInt(start / "QRNBestTime.RCD", "BestTime", "19Auckland2", 0), 65431);
}

TEST_F(GhostTest, ARecordingThatCannotReplaceTheBestRunLeavesTheBestTimeAndTheOldGhost) {
  WriteText(start / "QRNBestTime.RCD", "[BestTime]\r\n19Auckland2=70000\r\n");
  WriteText(base / "19Auckland2Record.RCD", "the old ghost");
  // A folder in the recording's place: the run is neither recorded nor renamed.
  stdfs::create_directories(base / "Current.RCD" / "busy");
  CompleteRun(65432.0f);
  EXPECT_EQ(ReadText(start / "QRNBestTime.RCD"), "[BestTime]\r\n19Auckland2=70000\r\n");
  EXPECT_EQ(ReadText(base / "19Auckland2Record.RCD"), "the old ghost");
  EXPECT_EQ(Posts(), (std::vector<std::string>{"NO BETTER | TRY AGAIN"}));
  EXPECT_EQ(Count("play Victory"), 0);
  EXPECT_NE(engine->GetBestTime(), 65432.0f);
}

}  // namespace
}  // namespace engine_test

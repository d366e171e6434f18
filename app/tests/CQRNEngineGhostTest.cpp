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

// A time trial loaded in a start folder of its own (with its "base"), the player's boat and the
// ghost as test boats.
class GhostTest : public EngineFixture {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    start = stdfs::canonical(m_temp.Path());
    base = start / "base";
    stdfs::create_directories(base);
    stdfs::current_path(start);
    MakeEngine(true, [](TestEngine& e) { e.drawForReal = true; });
    // A client keeps the composite it was given: none, so the load needs no file.
    engine->network->SetSession(SessionRole::kClient, 2, 2);
    session = engine->session;
    session->SetCompositePath("");
    session->SetGameType(CPartie::kTimeTrial);
    session->playerBoat = player.boat;
    session->makeBoat = [this](std::uint32_t flags, int index) -> CObjQRN* {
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
  FakeContextInfo& Context() { return *static_cast<FakeContextInfo*>(engine->GetContextInfo()); }
  std::vector<std::string> Posts() {
    std::vector<std::string> posts;
    for (const ContextMessage& m : Context().messages) posts.push_back(m.text + " | " + m.secondText);
    return posts;
  }
  int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

  stdfs::path start;
  stdfs::path base;
  BoatOnFrame player;
  BoatOnFrame ghost;
  FakeSession* session = nullptr;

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
  EXPECT_GE(session->ghostColourSteps, 2);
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
  CompleteRun(65432.0f, 4);
  EXPECT_EQ(engine->GetCurrentTime(), 65432.0f);
  EXPECT_EQ(engine->GetBestTime(), 65432.0f);

  ASSERT_EQ(Posts(), (std::vector<std::string>{"NEWBESTTIME | BESTTIME | 01:05:43"}));
  const ContextMessage& posted = Context().messages[0];
  EXPECT_EQ(posted.priority, 5);
  EXPECT_EQ(posted.colour, (std::array<float, 4>{255, 255, 255, 255}));
  EXPECT_EQ(posted.size[0], 35.0f);
  EXPECT_EQ(posted.size[1], 40.0f);
  EXPECT_EQ(posted.categoryMask, -1);
  EXPECT_EQ(posted.duration, 30000u);
  EXPECT_EQ(posted.hold, 1000u);
  EXPECT_TRUE(posted.resolve);
  EXPECT_FALSE(posted.optional);
  EXPECT_EQ(Count("play Victory"), 1);
  EXPECT_EQ(Count("menu.Refresh Entrainement BATEAU1 3"), 1);

  EXPECT_EQ(ReadText(start / "QRNBestTime.RCD"), "[BestTime]\r\n19Auckland2=65432\r\n");
  EXPECT_FALSE(stdfs::exists(base / "Current.RCD")) << "renamed, not copied";
  const std::string ghostRun = ReadText(base / "19Auckland2Record.RCD");
  const std::string header =
      "\x0a"
      "AUCKLAND2\n";
  ASSERT_GE(ghostRun.size(), header.size() + 4);
  EXPECT_EQ(ghostRun.substr(0, header.size()), header);
  // One sample in each started, unpaused frame: 5, then 4 + 2 of CompleteRun.
  EXPECT_EQ((ghostRun.size() - header.size() - 4) / 64, 11u);
  EXPECT_EQ((ghostRun.size() - header.size() - 4) % 64, 0u);

  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Posts().size(), 1u) << "the completed run is judged once";
  EXPECT_TRUE(stdfs::exists(base / "19Auckland2Record.RCD"));
}

TEST_F(GhostTest, AnEqualTimeIsNotANewBestAndIsToldOnce) {
  CompleteRun(65432.0f);
  const std::string best = ReadText(base / "19Auckland2Record.RCD");
  CompleteRun(65432.0f, 20);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Posts(), (std::vector<std::string>{"NEWBESTTIME | BESTTIME | 01:05:43", "NONEWBESTTIME | NOBESTTIME"}));
  EXPECT_EQ(ReadText(base / "19Auckland2Record.RCD"), best) << "the ghost stays";
  EXPECT_EQ(platform::ini::ReadProfileInt(start / "QRNBestTime.RCD", "BestTime", "19Auckland2", 0), 65432);
  EXPECT_EQ(Count("play Victory"), 1);
  CompleteRun(65431.0f);
  EXPECT_EQ(Posts().back(), "NEWBESTTIME | BESTTIME | 01:05:43");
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
  EXPECT_EQ(Posts(), (std::vector<std::string>{"NONEWBESTTIME | NOBESTTIME"}));
  EXPECT_EQ(Count("play Victory"), 0);
  EXPECT_NE(engine->GetBestTime(), 65432.0f);
}

}  // namespace
}  // namespace engine_test

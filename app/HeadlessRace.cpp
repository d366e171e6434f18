// HeadlessRace: the quick race without a user, on a stepped clock.
#include "app/HeadlessRace.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/CQRNEngine.h"
#include "app/detail/ScriptedInput.h"
#include "app/detail/TestSwitches.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/time/GameClock.h"
#include "frontend/CMenuManager.h"
#include "platform/fs/Fs.h"
#include "platform/input/KeyCodes.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/boat/CBateau.h"

using app::detail::NumberFromEnvironment;

namespace {

// The quick race's game type (a fleet race; its saves are ".agp") and boat flags (the third class,
// expert).
constexpr std::int32_t kQuickRaceGameType = 1;
constexpr std::int32_t kQuickRaceFlags = 0x13;

bool IsLoadingPageShown(CQRNEngine& engine) {
  const CMenuManager* menus = engine.GetMenuManager();
  const CMenuMain* page = menus != nullptr ? menus->GetCurrentPage() : nullptr;
  return page != nullptr && page->GetName() == CMenuManager::kLoadingPage;
}

bool IsPilotSteered(CBateau& boat) { return boat.FindBehaviour(CBhvIA::ClassRecord()->classId) != nullptr; }

// The lines of a result table, as the result file holds them.
std::string ResultLines(const CClassementSite& table) {
  std::string text;
  for (int i = 0; i < table.GetCount(); ++i) {
    const CClassementBateau& line = table.GetLine(i);
    text += std::to_string(line.GetPlace()) + "\t" + std::to_string(line.GetPoints()) + "\t" + line.GetText() + "\t" +
            line.GetName() + "\n";
  }
  return text;
}

// The table of the round last recorded in the championship; null when it holds none.
const CClassementSite* LastRecordedTable(const CChampionnat& championship) {
  const CClassementGP* record = championship.GetRecord(championship.GetCurrentRace());
  const int round = record != nullptr ? record->GetNextRound() - 1 : 0;
  return round >= 1 && round <= CClassementGP::kMaxRounds ? &record->GetTable(round) : nullptr;
}

}  // namespace

std::optional<HeadlessRaceSettings> HeadlessRace::FromEnvironment() {
  std::optional<std::filesystem::path> file = app::detail::PathFromEnvironment("QUARNEL_HEADLESS_RACE");
  if (!file) return std::nullopt;
  HeadlessRaceSettings settings;
  settings.resultFile = std::move(*file);
  settings.computerBoats = NumberFromEnvironment("QUARNEL_AI_BOATS", settings.computerBoats, 0, 7);
  settings.laps = NumberFromEnvironment("QUARNEL_LAPS", settings.laps, 1, 99);
  settings.placementSeed = static_cast<std::uint32_t>(
      NumberFromEnvironment("QUARNEL_PLACEMENT_SEED", static_cast<int>(kSeed), 0, std::numeric_limits<int>::max()));
  settings.drawEvery = NumberFromEnvironment("QUARNEL_DRAW_EVERY", settings.drawEvery, 0, 1000000);
  settings.replayLastSave = app::detail::SwitchFromEnvironment("QUARNEL_REPLAY_LAST");
  settings.flybyFrames = NumberFromEnvironment("QUARNEL_FLYBY_FRAMES", settings.flybyFrames, 0, 1000000);
  return settings;
}

HeadlessRace::HeadlessRace(HeadlessRaceSettings settings) : m_settings(std::move(settings)) {
  framework::TheGameClock().SetSource([this] { return m_now; });
  // A seed given by the caller stays.
  setenv("QUARNEL_WEATHER_SEED", std::to_string(kSeed).c_str(), 0);
}

HeadlessRace::~HeadlessRace() { framework::TheGameClock().SetSource(&framework::GetTimeMs); }

std::unique_ptr<platform::InputSource> HeadlessRace::MakeInput() {
  auto input = std::make_unique<app::detail::ScriptedInput>();
  m_input = input.get();
  return input;
}

bool HeadlessRace::StartRace(CQRNEngine& engine) {
  CChampionnat* championship = engine.GetChampionship();
  // The menus' quick race leaves the menus at its position code, which every page opened later
  // (the loading page) hands the championship as its game type, and so names its saves.
  if (CMenuManager* menus = engine.GetMenuManager()) menus->SetPositionCode(kQuickRaceGameType);
  championship->SetGameType(kQuickRaceGameType);
  championship->SetRaceList({std::string(CQRNEngine::kDefaultComposite)});
  championship->SetFinished(false);
  championship->SetRounds(1);
  championship->SetBoatFlags(kQuickRaceFlags);
  championship->SetBoatCount(m_settings.computerBoats);
  championship->SetLaps(m_settings.laps);
  if (m_settings.replayLastSave) {
    m_started = championship->LoadLast();
    if (!m_started) platform::Log("race", "the automatic save cannot be loaded");
    return m_started;
  }
  if (engine.StartChampionship() != 0) {
    platform::Log("race", "the headless race cannot be set up by the championship");
    return false;
  }
  // The engine drew its seed from the wall clock: the race's placements and pilots repeat with this.
  platform::SeedRandom(m_settings.placementSeed);
  m_wallStart = std::chrono::steady_clock::now();
  m_started = engine.LoadRace() == 0;
  if (!m_started) platform::Log("race", "the headless race did not load");
  return m_started;
}

void HeadlessRace::BeforeFrame(CQRNEngine& engine, int frame, bool screenshot) {
  m_now += kFrameMs;
  // The loading page closes in the first frame drawn after the load: until then it would keep the
  // Escape that ends the fly-by.
  engine.SetDrawing(screenshot || (m_settings.drawEvery > 0 && frame % m_settings.drawEvery == 0) ||
                    IsLoadingPageShown(engine));
  const CPartie* session = engine.GetSession();
  if (m_input == nullptr || session == nullptr || !session->IsFlyby() || m_settings.replayLastSave) return;
  if (++m_flybyFramesRun > m_settings.flybyFrames && frame % 2 == 0) m_input->Press(platform::key::kEscape);
}

bool HeadlessRace::IsOver() const {
  if (!m_started || m_settings.replayLastSave) return m_started;
  int computers = 0;
  for (int j = 0; j < CBateau::GetBoatCount(); ++j) {
    CBateau* boat = CBateau::GetBoat(j);
    if (!IsPilotSteered(*boat)) continue;
    ++computers;
    if (!boat->IsFinished() && !boat->IsCapsized()) return false;
  }
  return computers > 0;
}

bool HeadlessRace::Finish(CQRNEngine& engine, int frames) {
  CPartie* session = engine.GetSession();
  CChampionnat* championship = engine.GetChampionship();
  if (session == nullptr || championship == nullptr) return false;
  // The final results are made ready by being asked for.
  const CClassementSite* table = m_settings.replayLastSave ? LastRecordedTable(*championship) : &session->GetFinalResults();
  if (!m_settings.replayLastSave && session->IsResultReady()) championship->RecordRace(*session);
  if (table == nullptr) {
    platform::Log("race", "the automatic save holds no race");
    return false;
  }
  const bool written = platform::fs::WriteFileAtomic(m_settings.resultFile, std::string_view(ResultLines(*table)));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
  platform::Log("race", "headless race over after %d frames: %.1f s of game time in %.1f s of wall time", frames,
                static_cast<double>(session->GetElapsedRaceTime()) / 1000.0, wall);
  if (!written) platform::Log("race", "the result file %s cannot be written", m_settings.resultFile.c_str());
  return written;
}

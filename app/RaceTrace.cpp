// RaceTrace: the boats each race second, and a helm key at a race time, for network race tests.
#include "app/RaceTrace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <sstream>
#include <utility>

#include "app/CQRNEngine.h"
#include "app/detail/TestSwitches.h"
#include "app/detail/ScriptedInput.h"
#include "engine3d/scene/CRepere.h"
#include "frontend/CMenuMain.h"
#include "frontend/CMenuManager.h"
#include "network/CDPlayEngine.h"
#include "platform/input/KeyCodes.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "race/CChatInGame.h"
#include "race/CPartie.h"
#include "race/results/CClassementBateau.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"

namespace {

// One day in milliseconds, 86,400,000, which fits a 32-bit int; the upper limit for both key
// times.
constexpr int kLongestRace = 24 * 3600 * 1000;
// The key of the helm's 45 preset in the default bindings.
constexpr int kHelmKey = platform::key::kB;

// A boat counts as still in when there are no rules or they hold no cache for it.
bool IsOut(CISAFRuleManager* rules, CBateau* boat) {
  const CISAFDataCache* cache = rules != nullptr ? rules->FindBoatCache(boat) : nullptr;
  return cache != nullptr && cache->IsOut();
}

int PenaltyCount(CISAFRuleManager* rules, CBateau* boat) {
  const CISAFDataCache* cache = rules != nullptr ? rules->FindBoatCache(boat) : nullptr;
  return cache != nullptr ? cache->CountPenalties() : 0;
}

// The boat's place in the race's result table; 0 while it has none.
int ResultPlace(const CPartie& session, const CBateau* boat) {
  const CClassementBateau* line = session.GetResults().FindBoat(boat);
  return line != nullptr ? line->GetPlace() : 0;
}

}  // namespace

// Without a trace file the other variables aren't read, so no key is scripted either.
std::optional<RaceTraceSettings> RaceTrace::FromEnvironment() {
  std::optional<std::filesystem::path> file = app::detail::PathFromEnvironment("QUARNEL_RACE_TRACE");
  if (!file) return std::nullopt;
  RaceTraceSettings settings;
  settings.file = std::move(*file);
  // Time 0 is valid, so -1, outside the accepted range, stands for "not given" and leaves the
  // optional empty.
  if (const int at = app::detail::NumberFromEnvironment("QUARNEL_HELM_AT", -1, 0, kLongestRace); at >= 0) {
    settings.helmAt = at;
  }
  if (const int at = app::detail::NumberFromEnvironment("QUARNEL_CHAT_AT", -1, 0, kLongestRace); at >= 0) {
    settings.chatAt = at;
  }
  return settings;
}

// Opens the file through m_settings, since the parameter has already been moved from; m_settings
// must therefore be initialised before m_out. Append mode keeps the lines of earlier runs.
RaceTrace::RaceTrace(RaceTraceSettings settings)
    : m_settings(std::move(settings)), m_out(m_settings.file, std::ios::app) {
  if (!m_out) platform::Log("race", "the race trace %s cannot be written", m_settings.file.c_str());
}

// Null when no key is scripted. Otherwise the caller owns the source and m_input only borrows it,
// so it must live as long as AfterFrame is called.
std::unique_ptr<platform::InputSource> RaceTrace::MakeInput() {
  if (!m_settings.helmAt && !m_settings.chatAt) return nullptr;
  auto input = std::make_unique<app::detail::ScriptedInput>();
  m_input = input.get();
  return input;
}

// Call once after each frame. The frame time is taken before the early returns, so the longest
// frame also covers frames before the start; keys, clocks and boat steps are handled every race
// frame, lines written at most once a second.
void RaceTrace::AfterFrame(CQRNEngine& engine) {
  const double now = platform::MonotonicMilliseconds();
  if (m_lastFrameEnd > 0.0) m_longestFrameMs = std::max(m_longestFrameMs, now - m_lastFrameEnd);
  m_lastFrameEnd = now;
  const CPartie* session = engine.GetSession();
  if (session == nullptr || !session->IsRaceStarted()) return;
  const auto raceMs = static_cast<std::int32_t>(session->GetElapsedRaceTime());
  if (m_input != nullptr) PressKeys(raceMs);
  MeasureFrame(engine, raceMs);
  const std::uint32_t messages = session->GetBoatStateMessages();
  // Fresh means the session's message count changed since the previous race frame.
  const bool fresh = messages != m_boatStateMessages;
  m_boatStateMessages = messages;
  if (raceMs < m_nextSecond * 1000) return;
  // Without a fresh frame in the second, its last frame writes it.
  const auto frameMs = static_cast<std::int32_t>(engine.GetFrameMilliseconds());
  // With m_nextSecond 5 and 20 ms frames, a frame at 5960 that isn't fresh waits (5980 < 6000),
  // but one at 5980 is written, as the next would fall in second 6.
  if (!fresh && raceMs + frameMs < (m_nextSecond + 1) * 1000) return;
  WriteSecond(engine, raceMs, fresh);
  // Counts from the current time, so seconds skipped by a long frame aren't made up: after 7300 ms
  // the next is 8.
  m_nextSecond = raceMs / 1000 + 1;
  m_longestFrameMs = 0.0;
}

// Queues each script once, when its time is reached or passed, then presses at most one key every
// other frame.
void RaceTrace::PressKeys(std::int32_t raceMs) {
  if (m_settings.helmAt && !m_helmQueued && raceMs >= *m_settings.helmAt) {
    m_keys.push_back({kHelmKey, 0});
    m_helmQueued = true;
  }
  if (m_settings.chatAt && !m_chatQueued && raceMs >= *m_settings.chatAt) {
    namespace key = platform::key;
    // The chat key opens the typing line and, once typed, sends it.
    m_keys.insert(m_keys.end(), {{key::kReturn, 0}, {key::kA, 'a'}, {key::kH, 'h'}, {key::kO, 'o'}, {key::kY, 'y'},
                                 {key::kReturn, 0}});
    m_chatQueued = true;
  }
  // The empty frame after each press lets a repeated key count as a new press. The six chat keys
  // alone thus take eleven frames.
  if (m_pressedLastFrame || m_keys.empty()) {
    m_pressedLastFrame = false;
    return;
  }
  m_input->Press(m_keys.front().code, m_keys.front().character);
  m_keys.pop_front();
  m_pressedLastFrame = true;
  platform::Log("race", "a key is pressed at %d ms of race time", raceMs);
}

// Keeps the largest backward clock step and, per boat, the largest move beyond what its speed
// explains, until WriteSecond reports them.
void RaceTrace::MeasureFrame(CQRNEngine& engine, std::int32_t raceMs) {
  CDPlayQRNEngine* network = engine.GetNetworkEngine();
  const std::uint32_t netMs = network != nullptr ? network->GetNetTime() : 0;
  if (m_lastClocks) {
    const std::int64_t raceBack = std::int64_t{m_lastClocks->first} - raceMs;
    // The unsigned difference read as signed survives the counter's wrap: 1000 to 970 gives 30
    // back, while 4294967290 to 10 gives -16, a step forward.
    const std::int64_t netBack = -static_cast<std::int32_t>(netMs - m_lastClocks->second);
    m_back = std::max({m_back, raceBack, netBack});
  }
  m_lastClocks = std::pair{raceMs, netMs};
  const auto frameMs = static_cast<float>(engine.GetFrameMilliseconds());
  std::map<std::pair<const CBateau*, std::uint32_t>, BoatStep> steps;
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    CRepere* frame = boat->GetBoatFrame();
    if (frame == nullptr) continue;
    framework::CVect3 at;
    frame->GetPosition(&at, framework::kParentFrame);
    // Keyed by net id as well, so a boat object that takes another id starts without a previous
    // position and its jump isn't counted.
    const auto key = std::pair<const CBateau*, std::uint32_t>{boat, CDPlayEngine::GetObjectNetId(*boat)};
    BoatStep step{at.x, at.z, boat->GetSpeed(), 0.0f};
    if (const auto last = m_steps.find(key); last != m_steps.end()) {
      const float moved = std::hypot(at.x - last->second.x, at.z - last->second.z);
      // The faster of the two frames' speeds sets the allowance, so ordinary speeding up or
      // slowing down isn't taken for a leap.
      const float sailed =
          std::max(std::fabs(last->second.speed), std::fabs(step.speed)) * boat->GetTimeUnit() * frameMs;
      // Moving 5 where 3 could be sailed gives a leap of 2; a smaller value never replaces a
      // larger one not yet written.
      step.leap = std::max(last->second.leap, moved - sailed);
    }
    steps[key] = step;
  }
  // Replacing the whole map drops boats that are gone or have no frame.
  m_steps = std::move(steps);
}

// Writes one line per boat, then the chat lines, then one line with the longest frame and the menu
// page.
void RaceTrace::WriteSecond(CQRNEngine& engine, std::int32_t raceMs, bool fresh) {
  CPartie* session = engine.GetSession();
  const CDPlayEngine* network = engine.GetNetworkEngine();
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  const float length = rules != nullptr ? rules->GetReferenceBoatLength() : 0.0f;
  // A boat's leap is told once, in the second written.
  const auto takeLeap = [this](CBateau* boat) {
    // The exchange resets the stored leap to 0 as it is read.
    const auto step = m_steps.find({boat, CDPlayEngine::GetObjectNetId(*boat)});
    return step != m_steps.end() ? std::exchange(step->second.leap, 0.0f) : 0.0f;
  };
  std::ostringstream lines;
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    framework::CVect3 at;
    if (CRepere* frame = boat->GetBoatFrame()) frame->GetPosition(&at, framework::kParentFrame);
    lines << "race=" << raceMs << " fresh=" << (fresh ? 1 : 0) << " length=" << length
          << " net=" << (network != nullptr ? CDPlayEngine::GetObjectNetId(*boat) : 0)
          << " own=" << (session->GetPlayerBoat() == boat ? 1 : 0) << " x=" << at.x << " z=" << at.z
          << " heading=" << boat->GetHeading() << " speed=" << boat->GetSpeed() << " rudder=" << boat->GetRudder()
          << " quit=" << (boat->HasPlayerQuit() ? 1 : 0) << " capsized=" << (boat->IsCapsized() ? 1 : 0)
          << " out=" << (IsOut(rules, boat) ? 1 : 0) << " finished=" << (boat->IsFinished() ? 1 : 0)
          << " penalties=" << PenaltyCount(rules, boat) << " place=" << ResultPlace(*session, boat)
          << " leap=" << takeLeap(boat) << " back=" << m_back << "\n";
  }
  // Reset only after the loop, so every boat line of this second carries the same value.
  m_back = 0;
  const CChatInGame* chat = session->GetChat();
  // Every line the chat holds is written each time, so the same text recurs in later seconds while
  // it stays there.
  for (std::size_t i = 0; chat != nullptr && i < chat->GetLineCount(); ++i) {
    std::string text = chat->GetLine(i).text;
    // Fields are separated by spaces, so a chat text must not contain one: "a hoy" becomes
    // "a_hoy".
    std::replace(text.begin(), text.end(), ' ', '_');
    lines << "race=" << raceMs << " chat=" << text << "\n";
  }
  const CMenuManager* menus = engine.GetMenuManager();
  const CMenuMain* page = menus != nullptr ? menus->GetCurrentPage() : nullptr;
  lines << "race=" << raceMs << " frame=" << m_longestFrameMs << " page=" << (page != nullptr ? page->GetName() : "-")
        << "\n";
  // The second goes out in one piece and is flushed, so a test can read it while the race still
  // runs.
  m_out << lines.str() << std::flush;
}

// HeadlessRace: test tooling of the game program: a quick race run without a user as fast as the
// machine computes it, the same every time, ending with its result table written to a file.
// Environment (read by FromEnvironment): QUARNEL_HEADLESS_RACE names the result file and turns the
// run on; QUARNEL_AI_BOATS (default 7) and QUARNEL_LAPS (default 1) set the race up;
// QUARNEL_DRAW_EVERY=N (default 100; 0 never) draws every Nth frame only, and the screenshot frames;
// QUARNEL_FLYBY_FRAMES=N (default 0) lets the fly-by play N frames before Escape ends it;
// QUARNEL_REPLAY_LAST=1 sails no race: the championship's automatic save is loaded and the round it
// recorded last is written to the result file.
// Global state: while it exists the process-wide game clock reads its stepped time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/input/InputSource.h"

class CQRNEngine;

namespace app::detail {
class ScriptedInput;
}  // namespace app::detail

struct HeadlessRaceSettings {
  std::filesystem::path resultFile;
  int computerBoats = 7;
  int laps = 1;
  std::uint32_t placementSeed = 1;
  int drawEvery = 100;
  bool replayLastSave = false;
  int flybyFrames = 0;
};

// The quick race the menus start, driven frame by frame: every frame is 20 ms of game time
// whatever it takes to compute, the weather's drift and the game's random draws have fixed seeds,
// the player presses Escape once the fly-by runs (and then steers nothing), and the race ends when
// every boat a computer pilot steers has finished (or capsized) or at the frame limit. Main thread
// only.
class HeadlessRace {
 public:
  static constexpr std::int32_t kFrameMs = 20;
  // The seed of the weather unless QUARNEL_WEATHER_SEED gives one, and of the game's random draws
  // unless QUARNEL_PLACEMENT_SEED gives one.
  static constexpr std::uint32_t kSeed = 1;

  // The settings, or nullopt when QUARNEL_HEADLESS_RACE is unset or empty (numbers that do not
  // read keep their defaults).
  static std::optional<HeadlessRaceSettings> FromEnvironment();

  // The stepped clock and the weather seed take effect here.
  explicit HeadlessRace(HeadlessRaceSettings settings);
  ~HeadlessRace();
  HeadlessRace(const HeadlessRace&) = delete;
  HeadlessRace& operator=(const HeadlessRace&) = delete;

  // The engine's input source: keys this run presses (the engine owns it; it must be handed to
  // exactly one engine, which must not outlive this run).
  std::unique_ptr<platform::InputSource> MakeInput();
  // The quick race through the championship, as the menus start it: one race of the default site
  // with the settings' boats and laps, set up by StartChampionship; then the race load. False when
  // either fails. Replaying the last save, the championship loads it instead: false when it cannot.
  bool StartRace(CQRNEngine& engine);
  // Before a frame: 20 ms more game time; the frame is drawn when it is the screenshot frame or
  // every drawEvery frames; once the fly-by has run its frames, Escape is pressed while it runs
  // (every other frame, so each press is a new one). A frame is drawn too while the loading page
  // shows, which it closes.
  void BeforeFrame(CQRNEngine& engine, int frame, bool screenshot);
  // Every boat of the race a computer pilot steers has finished or capsized; a replay of the last
  // save is over once it is loaded.
  bool IsOver() const;
  // The race's end, as the menus' end of race does it: the final results, recorded in the
  // championship (which saves itself), their lines written to the result file ("place, points,
  // time, name", tab-separated), and the wall and game time logged; a replay writes the lines of
  // the round the save recorded last. False when there is no session, no round, or the file
  // cannot be written.
  bool Finish(CQRNEngine& engine, int frames);

 private:
  HeadlessRaceSettings m_settings;
  std::int64_t m_now = 0;
  std::chrono::steady_clock::time_point m_wallStart = std::chrono::steady_clock::now();
  app::detail::ScriptedInput* m_input = nullptr;  // owned by the engine
  bool m_started = false;
  int m_flybyFramesRun = 0;
};

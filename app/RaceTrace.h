// RaceTrace: test tooling of the game program for races between machines run off-screen: each
// second of race time, the boats, the chat lines, the longest frame and the menu page as this game
// sees them, appended to a file; one helm key pressed and one chat line typed at given race times.
// Environment (read by FromEnvironment): QUARNEL_RACE_TRACE names the file and turns the trace
// on; QUARNEL_HELM_AT=ms presses the key of the helm's 45 preset once the race has run that long,
// and QUARNEL_CHAT_AT=ms types the chat line "ahoy" and sends it (the game then reads its keys
// from this tool alone).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/input/InputSource.h"

class CBateau;
class CQRNEngine;

namespace app::detail {
class ScriptedInput;
}  // namespace app::detail

struct RaceTraceSettings {
  std::filesystem::path file;
  std::optional<std::int32_t> helmAt;
  std::optional<std::int32_t> chatAt;
};

// One line per boat and race second, of "key=value" words: race (ms), fresh (1 when a boat-state
// message went out, on the host, or was applied, on a player, in the frame just run), length (the
// reference boat length, m), net (the boat's network id, the same on every machine), own (1 for
// this machine's player's boat), x, z, heading (radians), speed, rudder, quit, capsized, out (out
// of the race), finished, penalties (those the referee holds for it), place (its place in the
// race's result table once the table is made, else 0), leap (m: the most the boat moved in one
// frame since the second last written beyond what its speed sails in that frame) and back (ms:
// the most the race time or the network time went back from one frame to the next since then);
// then one line per line of the chat's history, newest first: race and chat (its text, blanks
// written "_"); then one line of race, frame (the longest frame since the second written before,
// wall-clock ms) and page (the menu page shown, "-" for none). A second's lines are written once
// a frame of that second is fresh, or at the latest in its last frame, and reach the file
// together. Main thread only.
class RaceTrace {
 public:
  // The settings, or nullopt when QUARNEL_RACE_TRACE is unset or empty (a helm time that does not
  // read is left out).
  static std::optional<RaceTraceSettings> FromEnvironment();

  explicit RaceTrace(RaceTraceSettings settings);
  RaceTrace(const RaceTrace&) = delete;
  RaceTrace& operator=(const RaceTrace&) = delete;

  // The engine's input source when keys are to be pressed (the engine owns it and must not
  // outlive this trace), else null.
  std::unique_ptr<platform::InputSource> MakeInput();
  // After a frame: the keys whose time has come pressed, one every other frame (so that each
  // press is a new one), and the second's lines written when due.
  void AfterFrame(CQRNEngine& engine);

 private:
  // A key to press, with the character it types.
  struct Key {
    int code = 0;
    char character = 0;
  };
  // Where a boat was in the last frame, and its leap since the second last written.
  struct BoatStep {
    float x = 0.0f;
    float z = 0.0f;
    float speed = 0.0f;
    float leap = 0.0f;
  };
  void PressKeys(std::int32_t raceMs);
  // The boats' leaps and the clocks' steps back in the frame just run.
  void MeasureFrame(CQRNEngine& engine, std::int32_t raceMs);
  void WriteSecond(CQRNEngine& engine, std::int32_t raceMs, bool fresh);

  RaceTraceSettings m_settings;
  std::ofstream m_out;
  app::detail::ScriptedInput* m_input = nullptr;  // owned by the engine
  std::deque<Key> m_keys;
  bool m_helmQueued = false;
  bool m_chatQueued = false;
  bool m_pressedLastFrame = false;
  std::int32_t m_nextSecond = 0;
  std::uint32_t m_boatStateMessages = 0;
  // Wall-clock ms (platform::MonotonicMilliseconds) at the end of the last frame, 0 before it.
  double m_lastFrameEnd = 0.0;
  double m_longestFrameMs = 0.0;
  // By boat and its network id (a boat made later in a dead one's place is another).
  std::map<std::pair<const CBateau*, std::uint32_t>, BoatStep> m_steps;
  std::optional<std::pair<std::int32_t, std::uint32_t>> m_lastClocks;
  std::int64_t m_back = 0;
};

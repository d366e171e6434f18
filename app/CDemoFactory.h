// CDemoFactory: the ghost recorder: records a boat's run into a recording file (".RCD", see
// detail/RecordingFormat.h) and plays a recording back onto another boat, one sample behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/detail/RecordingFormat.h"
#include "framework/time/GameClock.h"
#include "platform/os/FileDescriptor.h"

class CBateau;

// One instance lives in the game engine. It records at most one boat and plays at most one
// recording at a time; both boats are borrowed (the scene holds them: Close before they go).
// Samples are taken at least kSamplePeriod ms of game time apart, so a paused game, whose game
// time stands still, records nothing; a replay moves on by at least as much per sample, whatever
// times a recording holds. Files are opened without waiting: a pipe or device of their name is
// refused at once. Main thread only.
class CDemoFactory {
 public:
  // Mode flags.
  static constexpr int kRecording = 1;
  static constexpr int kPlaying = 4;
  // Shortest game time between two recorded samples (ms).
  static constexpr std::int32_t kSamplePeriod = 15;

  explicit CDemoFactory(framework::GameClock& clock) : m_clock(clock) {}
  ~CDemoFactory() { Close(); }
  CDemoFactory(const CDemoFactory&) = delete;
  CDemoFactory& operator=(const CDemoFactory&) = delete;

  // Stops a recording under way, then creates the file (replacing one there) with the header
  // text (the race session's name and "\n") and the boat's sail configuration, and records a
  // first sample. 0 for a null boat, a file that cannot be created or a header text longer than
  // kMaxHeaderLength, else 1.
  int StartRecording(const std::filesystem::path& file, CBateau* boat, std::string_view name);
  // A sample of the recorded boat once kSamplePeriod ms have passed since the last one. 1.
  int RecordSample();
  // Flushes and closes the file. 1.
  int StopRecording();
  // Stops a playback under way, then reads the recording whole, puts the boat in its first
  // sample's state and reads ahead one sample; the game time now is the start of the replay. 0 for
  // a null boat, a file that cannot be read or is larger than kMaxRecordingBytes, a bad header or a
  // recording without samples, else 1.
  int StartPlayback(const std::filesystem::path& file, CBateau* boat);
  // Moves on through the samples whose time has come and puts the boat in the state of the
  // latest of them; a sample less than kSamplePeriod ms after the one before it (or before it)
  // comes kSamplePeriod ms after it. At the end of the recording the boat takes its last sample
  // and the playback stops: 0 (also without a played boat), else 1.
  int PlaybackStep();
  // The next sample becomes the current one; 0 at the end of the data (the playback is then
  // stopped), else 1.
  int ReadSample();
  // Closes the recording being played. 1.
  int StopPlayback();
  // Stops recording and playing; both boats forgotten.
  void Close();

  bool IsRecording() const { return (m_flags & kRecording) != 0; }
  bool IsPlaying() const { return (m_flags & kPlaying) != 0; }

 private:
  // Position, orientation (angles in the full layout, axes in the legacy one), speed, rudder,
  // sheets and heading of the sample.
  static void ApplySample(CBateau& boat, const app::detail::RecordingSample& sample);
  void WriteBytes(const std::vector<std::uint8_t>& bytes);
  // The game time (ms) from the current sample to the next one in the replay.
  std::int32_t StepSpan() const;

  framework::GameClock& m_clock;
  platform::os::FileDescriptor m_recordFile;
  std::istringstream m_playData;
  std::optional<app::detail::RecordingReader> m_reader;
  int m_flags = 0;
  app::detail::RecordingSample m_current;
  app::detail::RecordingSample m_previous;
  std::int32_t m_lastSampleTime = 0;
  std::int32_t m_nextTime = 0;
  std::int32_t m_currentTime = 0;
  std::int32_t m_clockBase = 0;
  CBateau* m_recordedBoat = nullptr;
  CBateau* m_playedBoat = nullptr;
};

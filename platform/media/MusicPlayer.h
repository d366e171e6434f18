// MusicPlayer: the player of the music disc (MusicDisc): plays a run of tracks streamed from their
// files through one voice of the audio device, the way a compact-disc drive played them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/StreamSource.h"
#include "platform/media/MusicDisc.h"

namespace platform::media {

// Plays from the start of one track up to the start of another, or on to the end of the disc,
// moving to the next track at the end of each (gaps play nothing). The owner calls Update every
// frame to keep the sound fed. Nothing is heard without a device, and then every Play fails. The
// device must outlive the player. One thread only.
class MusicPlayer {
 public:
  // The highest sample rate (Hz) a track may have; the file says it, and the stream's blocks are
  // sized from it.
  static constexpr uint32_t kMaxSampleRate = 192000;

  // `device` may be null. The disc is read from `folder` now.
  MusicPlayer(audio::AudioDevice* device, const std::filesystem::path& folder);
  ~MusicPlayer();

  const MusicDisc& Disc() const { return m_disc; }

  // Stops what plays, then plays tracks `from` .. `to` - 1, or `from` to the last track when `to`
  // is 0. False (and silence, said once in the log) when there is no device or no disc, `from` is
  // off the disc or a gap, `to` is neither 0 nor above `from`, or the first track's file cannot be
  // played: it cannot be read as sound, or its rate is above kMaxSampleRate. A file that could not
  // be played once is not opened again by this player.
  [[nodiscard]] bool Play(int from, int to);
  // Silence at once; the request is over.
  void Stop();
  // Linear gain 0..1 of the music from now on (1 at the start).
  void SetGain(float gain);
  float GetGain() const { return m_gain; }
  // Feeds the playing track; at its end moves to the next track of the request, or ends it.
  void Update();

  // True while a request plays.
  bool IsPlaying() const { return m_track != 0; }
  // The track playing, or 0.
  int CurrentTrack() const { return m_track; }

 private:
  // Starts the first track from `track` on, below the end track, that can be played; false when
  // none can.
  bool StartFrom(int track);
  // Opens a track's file and its stream; false when it cannot be played.
  bool StartTrack(int track);
  // Queues the file's sound while the stream has room; drops the file at its end.
  void Feed();

  audio::AudioDevice* m_device;
  MusicDisc m_disc;
  std::unique_ptr<audio::SoundFile> m_file;
  std::unique_ptr<audio::StreamSource> m_stream;
  std::vector<int16_t> m_block;
  std::set<int> m_unplayable;  // tracks whose file could not be played
  int m_track = 0;
  int m_endTrack = 0;  // the first track not to play
  float m_gain = 1.0f;
};

}  // namespace platform::media

// CCdAudio: the game's music compact disc: the tracks of the music folder, played with the
// request rules of a disc drive (one track, or on to the end of the disc) and a music volume.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform::audio {
class AudioDevice;
}
namespace platform::media {
class MusicPlayer;
}

// Owned by the game engine, opened at its Init on the sound engine's device and closed before the
// sound engine goes. Results: 0 success, -1 not open (no music folder or track: the game runs
// silent, as without a disc) or a request the disc cannot play. Update keeps the music fed and
// runs every frame. Main thread only.
class CCdAudio {
 public:
  static constexpr int kFailed = -1;

  CCdAudio();
  // Stops and closes the disc.
  ~CCdAudio();
  CCdAudio(const CCdAudio&) = delete;
  CCdAudio& operator=(const CCdAudio&) = delete;

  // Opens the disc of `folder` on `device` (null: the disc opens but nothing plays). -1 when
  // already open or the folder holds no track.
  int Open(platform::audio::AudioDevice* device, const std::filesystem::path& folder);
  bool IsOpen() const { return m_open != 0; }
  // The highest track number of the disc, or -1 when not open.
  int GetTrackCount() const;
  // Plays `track` up to the start of track + count when count > 0 and that track is on the disc,
  // otherwise from `track` to the end of the disc (end track 0). -1 when not open or the track
  // cannot be played.
  int Play(int track, int count);
  // Silence; -1 when not open.
  int Stop();
  // The music volume, 0 (silent) to 1 (as recorded), in 1/65535 steps; GetVolume is 0 when not
  // open.
  void SetVolume(float level);
  float GetVolume() const;
  // Feeds the music; at the end of a track goes on to the next one of the request.
  void Update();

  // The end track of the last request (0 for the end of the disc) and the track playing (0 none).
  int GetEndTrack() const { return m_endTrack; }
  int GetCurrentTrack() const;

 private:
  std::uint8_t m_open = 0;
  std::uint8_t m_endTrack = 0;
  std::unique_ptr<platform::media::MusicPlayer> m_player;
};

// CCdAudio: the disc requests over the media layer's music player.
#include "app/CCdAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/media/MusicPlayer.h"

namespace {

// The mixer line's volume steps.
constexpr float kVolumeSteps = 65535.0f;

}  // namespace

// Defined here rather than in the header, where MusicPlayer is only forward-declared and its
// unique_ptr could not be destroyed.
CCdAudio::CCdAudio() = default;

CCdAudio::~CCdAudio() {
  Stop();
  m_player.reset();
  m_open = 0;
}

int CCdAudio::Open(platform::audio::AudioDevice* device, const std::filesystem::path& folder) {
  if (IsOpen()) return kFailed;
  // Built locally and moved into the member only once it has a track, so a failed Open leaves the
  // disc closed.
  auto player = std::make_unique<platform::media::MusicPlayer>(device, folder);
  if (player->Disc().TrackCount() == 0) return kFailed;
  m_player = std::move(player);
  m_open = 1;
  return 0;
}

int CCdAudio::GetTrackCount() const { return IsOpen() ? m_player->Disc().TrackCount() : kFailed; }

int CCdAudio::Play(int track, int count) {
  const int tracks = GetTrackCount();
  if (tracks < 0) return kFailed;
  // On a 12-track disc, Play(3, 1) ends at track 4, while Play(12, 1) would need track 13 and so
  // gets end track 0. The sum is 64-bit so that a huge count cannot overflow.
  const bool stopsAtNextTrack = count > 0 && std::int64_t{track} + count <= tracks;
  m_endTrack = static_cast<std::uint8_t>(stopsAtNextTrack ? track + count : 0);
  return m_player->Play(track, m_endTrack) ? 0 : kFailed;
}

int CCdAudio::Stop() {
  if (!IsOpen()) return kFailed;
  m_player->Stop();
  return 0;
}

void CCdAudio::SetVolume(float level) {
  if (!IsOpen()) return;
  // Truncated to a whole step: 0.5 gives 32767 of 65535.
  const float steps = std::trunc(std::clamp(level, 0.0f, 1.0f) * kVolumeSteps);
  m_player->SetGain(steps / kVolumeSteps);
}

float CCdAudio::GetVolume() const { return IsOpen() ? m_player->GetGain() : 0.0f; }

void CCdAudio::Update() {
  if (IsOpen()) m_player->Update();
}

int CCdAudio::GetCurrentTrack() const { return IsOpen() ? m_player->CurrentTrack() : 0; }

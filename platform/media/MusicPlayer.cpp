// MusicPlayer: the run of tracks of a play request, streamed a quarter second at a time.
#include "platform/media/MusicPlayer.h"

#include <algorithm>
#include <span>

#include "platform/log/Log.h"

namespace platform::media {

namespace {

constexpr uint32_t kBlocksPerSecond = 4;

}  // namespace

MusicPlayer::MusicPlayer(audio::AudioDevice* device, const std::filesystem::path& folder)
    : m_device(device), m_disc(folder) {
  if (m_disc.TrackCount() == 0) {
    LogOnce("media", "no music track in %s: the music is silent", folder.string().c_str());
  }
}

MusicPlayer::~MusicPlayer() { Stop(); }

// `to` is exclusive, and 0 means through the last track: on a disc of 5, Play(2, 4) plays 2 and 3,
// and Play(2, 0) sets the end to 6. Whatever was playing stops first, even when the request is
// then refused.
bool MusicPlayer::Play(int from, int to) {
  Stop();
  const int count = m_disc.TrackCount();
  if (m_device == nullptr || count == 0 || from < 1 || from > count || (to != 0 && to <= from)) return false;
  if (!m_disc.TrackFile(from)) {
    LogOnce("media", "the music disc has no track %d: the music is silent", from);
    return false;
  }
  m_endTrack = to == 0 ? count + 1 : std::min(to, count + 1);
  return StartFrom(from);
}

// The stream object stays for StartTrack to reuse; track 0 marks the player idle, so Update does
// nothing.
void MusicPlayer::Stop() {
  if (m_stream) m_stream->Stop();
  m_file.reset();
  m_track = 0;
}

void MusicPlayer::SetGain(float gain) {
  m_gain = std::clamp(gain, 0.0f, 1.0f);
  if (m_stream) m_stream->SetGain(m_gain);
}

void MusicPlayer::Update() {
  if (m_track == 0) return;
  Feed();
  // With the file dropped, queued blocks may still be sounding; the next track waits for them, as
  // starting it can replace the stream.
  if (m_file || m_stream->IsBusy()) return;
  if (!StartFrom(m_track + 1)) Stop();
}

// Gaps and tracks that fail to start are passed over, up to but not including m_endTrack.
bool MusicPlayer::StartFrom(int track) {
  for (; track < m_endTrack; ++track) {
    if (StartTrack(track)) return true;
  }
  m_track = 0;
  return false;
}

bool MusicPlayer::StartTrack(int track) {
  const auto path = m_disc.TrackFile(track);
  if (!path || m_unplayable.contains(track)) return false;
  m_file = audio::SoundFile::Open(*path);
  if (!m_file || m_file->Format().samplesPerSecond > kMaxSampleRate) {
    // Opening a broken file again would only fail again (and some codecs leak each time).
    LogOnce("media", "the music file %s cannot be played", path->string().c_str());
    m_file.reset();
    m_unplayable.insert(track);
    return false;
  }
  const audio::PcmFormat format = m_file->Format();
  // A stream serves one format, so it is kept only while both channels and rate match.
  if (!m_stream || m_stream->Format().channels != format.channels ||
      m_stream->Format().samplesPerSecond != format.samplesPerSecond) {
    m_stream.reset();
    m_stream = m_device->CreateStream(format);
  }
  if (!m_stream) {
    m_file.reset();
    return false;
  }
  m_track = track;
  // Counts samples, not bytes: 44100 Hz stereo gives 11025 * 2 = 22050.
  m_block.resize(format.samplesPerSecond / kBlocksPerSecond * format.channels);
  m_stream->SetGain(m_gain);
  // Blocks are queued before Play, so the stream starts with sound waiting.
  Feed();
  m_stream->Play();
  return true;
}

void MusicPlayer::Feed() {
  while (m_file && m_stream->FreeBlocks() > 0) {
    const size_t frames = m_file->Read(m_block);
    const auto bytes = std::as_bytes(std::span(m_block.data(), frames * m_file->Format().channels));
    // The end of the data and a refused block both drop the file, which ends this loop and tells
    // Update to move on once the stream falls quiet.
    if (frames == 0 || !m_stream->Queue({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) {
      m_file.reset();
    }
  }
}

}  // namespace platform::media

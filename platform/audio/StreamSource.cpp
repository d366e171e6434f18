// StreamSource: an OpenAL source with a queue of buffers that the owner refills.
#include "platform/audio/StreamSource.h"

#include <AL/al.h>

#include <algorithm>

namespace platform::audio {

namespace {

ALenum AlFormat(const PcmFormat& format) {
  if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

ALint SourceInt(ALuint source, ALenum param) {
  ALint value = 0;
  alGetSourcei(source, param, &value);
  return value;
}

}  // namespace

StreamSource::StreamSource(const PcmFormat& format, unsigned source, std::vector<unsigned> buffers)
    : m_format(format), m_source(source), m_buffers(std::move(buffers)), m_free(m_buffers) {
  // Unplaced: at the listener, wherever it goes, at any distance.
  alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
}

StreamSource::~StreamSource() {
  alSourceStop(m_source);
  alSourcei(m_source, AL_BUFFER, 0);
  alDeleteSources(1, &m_source);
  alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
}

size_t StreamSource::FreeBlocks() {
  const ALint processed = SourceInt(m_source, AL_BUFFERS_PROCESSED);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
    m_free.push_back(buffer);
  }
  return m_free.size();
}

bool StreamSource::Queue(std::span<const uint8_t> pcm) {
  ReclaimIfStopped();
  const uint32_t frame = m_format.BytesPerFrame();
  const size_t whole = pcm.size() / frame * frame;
  if (m_free.empty() || whole == 0) return false;
  alGetError();
  const ALuint buffer = m_free.back();
  alBufferData(buffer, AlFormat(m_format), pcm.data(), static_cast<ALsizei>(whole),
               static_cast<ALsizei>(m_format.samplesPerSecond));
  alSourceQueueBuffers(m_source, 1, &buffer);
  if (alGetError() != AL_NO_ERROR) return false;
  m_free.pop_back();
  if (m_running && SourceInt(m_source, AL_SOURCE_STATE) != AL_PLAYING) alSourcePlay(m_source);
  return true;
}

void StreamSource::ReclaimIfStopped() {
  // A stopped source counts every queued block as played, and would play its old blocks again
  // from the first: take them all back and return it to its initial state, where new blocks wait.
  if (SourceInt(m_source, AL_SOURCE_STATE) != AL_STOPPED) return;
  FreeBlocks();
  alSourceRewind(m_source);
}

int StreamSource::QueuedCount() const { return static_cast<int>(m_buffers.size() - m_free.size()); }

void StreamSource::Play() {
  m_running = true;
  ReclaimIfStopped();
  if (QueuedCount() > 0 && SourceInt(m_source, AL_SOURCE_STATE) != AL_PLAYING) alSourcePlay(m_source);
}

void StreamSource::Stop() {
  m_running = false;
  alSourceStop(m_source);
  ReclaimIfStopped();
}

bool StreamSource::IsBusy() {
  if (!m_running) return false;
  return SourceInt(m_source, AL_SOURCE_STATE) == AL_PLAYING ||
         QueuedCount() > SourceInt(m_source, AL_BUFFERS_PROCESSED);
}

void StreamSource::SetGain(float gain) {
  m_gain = std::clamp(gain, 0.0f, 1.0f);
  alSourcef(m_source, AL_GAIN, m_gain);
}

}  // namespace platform::audio

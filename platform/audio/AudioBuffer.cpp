// A sound buffer as one OpenAL source playing one OpenAL buffer, with the cursor rules of a
// sound card's secondary buffer (stop keeps the cursor, play goes on from it).
#include "platform/audio/AudioBuffer.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

namespace {

// Hundredths of a decibel to a linear gain.
float GainOf(int32_t hundredthsDb) { return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0)); }

// Treats whatever is not mono as stereo and whatever is not 8-bit as 16-bit. That is enough here
// because AudioDevice::CreateBuffer turns down other formats before it constructs a buffer.
ALenum AlFormat(const PcmFormat& format) {
  if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

ALint SourceState(ALuint source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

// Takes over a source and buffer that AudioDevice::CreateBuffer has already generated. The memory
// starts as silence, which is the midpoint 0x80 for unsigned 8-bit samples and 0 for signed 16-bit
// ones.
AudioBuffer::AudioBuffer(AudioDevice* device, const PcmFormat& format, uint32_t bytes, BufferKind kind, unsigned source,
                         unsigned buffer)
    : m_device(device),
      m_format(format),
      m_kind(kind),
      m_source(source),
      m_buffer(buffer),
      m_memory(bytes, format.bitsPerSample == 8 ? uint8_t{0x80} : uint8_t{0}),
      m_frequency(format.samplesPerSecond) {}

// The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so the
// source lets go of it first. Deleting the source gives its voice back to the mixer.
AudioBuffer::~AudioBuffer() {
  alSourceStop(m_source);
  alSourcei(m_source, AL_BUFFER, 0);
  alDeleteSources(1, &m_source);
  alDeleteBuffers(1, &m_buffer);
}

bool AudioBuffer::Unlock() {
  // The mixer copies the data, and it may not be replaced while a source holds the buffer.
  alGetError();
  alSourceStop(m_source);
  alSourcei(m_source, AL_BUFFER, 0);
  const uint32_t frame = m_format.BytesPerFrame();
  // Only whole frames are uploaded: 10 bytes of 16-bit stereo (4 bytes a frame) give 8. The frame
  // size is never 0, as CreateBuffer admits only 8/16-bit mono or stereo.
  const auto whole = static_cast<ALsizei>(m_memory.size() / frame * frame);
  alBufferData(m_buffer, AlFormat(m_format), m_memory.data(), whole, static_cast<ALsizei>(m_format.samplesPerSecond));
  alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
  m_pendingOffset = 0;
  // The error state was cleared on entry, so a failure reported here comes from the calls above
  // and not from earlier ones.
  return alGetError() == AL_NO_ERROR;
}

bool AudioBuffer::IsActive() const {
  const ALint state = SourceState(m_source);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// Resumes a paused source where it was paused; otherwise it starts from the pending offset, or
// from the beginning if that is 0.
void AudioBuffer::Play(bool looping) {
  m_looping = looping;
  alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  const ALint state = SourceState(m_source);
  // Calling alSourcePlay on a playing source would restart it from the beginning, so only the
  // looping flag changes.
  if (state == AL_PLAYING) return;
  if (state != AL_PAUSED && m_pendingOffset != 0) {
    // A stopped source starts from the offset set last.
    alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(m_pendingOffset));
  }
  // From here the mixer holds the cursor. Clearing the pending offset means a sound that runs to
  // its end reads as position 0 and next plays from the start.
  m_pendingOffset = 0;
  alSourcePlay(m_source);
}

void AudioBuffer::Stop() {
  // Pausing, unlike stopping, makes OpenAL keep the offset, which is what lets Play go on from it.
  if (SourceState(m_source) == AL_PLAYING) alSourcePause(m_source);
}

bool AudioBuffer::IsPlaying() const { return SourceState(m_source) == AL_PLAYING; }

uint32_t AudioBuffer::GetCurrentPosition() const {
  if (!IsActive()) return m_pendingOffset;
  ALint offset = 0;
  alGetSourcei(m_source, AL_BYTE_OFFSET, &offset);
  return static_cast<uint32_t>(std::max(offset, 0));
}

bool AudioBuffer::SetCurrentPosition(uint32_t offset) {
  const uint32_t frame = m_format.BytesPerFrame();
  // Compares in frames, so a trailing partial frame counts as past the end. With 10 bytes and
  // 4-byte frames, offset 7 is rounded down to 4 and offset 8 is refused.
  if (offset / frame >= m_memory.size() / frame) return false;
  offset = offset / frame * frame;
  if (IsActive()) {
    alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(offset));
  } else {
    m_pendingOffset = offset;
  }
  return true;
}

void AudioBuffer::SetVolume(int32_t hundredthsDb) {
  m_volume = std::clamp(hundredthsDb, kMinVolume, kMaxVolume);
  // The source's maximum gain stays 1, so positive volumes play as recorded.
  alSourcef(m_source, AL_GAIN, GainOf(m_volume));
}

void AudioBuffer::SetFrequency(uint32_t hz) {
  m_frequency = std::clamp(hz, kMinFrequency, kMaxFrequency);
  // Pitch is the ratio to the recorded rate: 44100 Hz on a 22050 Hz buffer gives 2.0, twice as
  // fast and an octave higher.
  alSourcef(m_source, AL_PITCH, static_cast<float>(m_frequency) / m_format.samplesPerSecond);
}

void AudioBuffer::SetPan(int32_t hundredthsDb) {
  if (m_kind != BufferKind::Plain) return;
  m_pan = std::clamp(hundredthsDb, kPanLeft, kPanRight);
  // Swing the unplaced source round the listener's head: full pan is straight to one side.
  const double angle = m_pan / 10000.0 * std::numbers::pi / 2.0;
  // Pan 0 puts the source straight ahead at (0, 0, -1), 10000 at (1, 0, 0) on the right, and 5000
  // at 45 degrees between them. CreateBuffer made plain sources listener-relative with no rolloff,
  // so this position sets direction but not loudness.
  alSource3f(m_source, AL_POSITION, static_cast<float>(std::sin(angle)), 0.0f, static_cast<float>(-std::cos(angle)));
}

// Shared path of the vector setters. The device calls around the write open a deferral for a
// deferred setting, or commit everything pending after an immediate one.
void AudioBuffer::SetVector(int param, const Vec3& value, Apply apply) {
  if (m_kind != BufferKind::Positioned) return;
  m_device->BeforeSetting(apply);
  alSource3f(m_source, param, value.x, value.y, value.z);
  m_device->AfterSetting(apply);
}

Vec3 AudioBuffer::GetVector(int param) const {
  Vec3 result;
  if (m_kind == BufferKind::Positioned) alGetSource3f(m_source, param, &result.x, &result.y, &result.z);
  return result;
}

void AudioBuffer::SetFloat(int param, float value, Apply apply) {
  if (m_kind != BufferKind::Positioned) return;
  m_device->BeforeSetting(apply);
  alSourcef(m_source, param, value);
  m_device->AfterSetting(apply);
}

float AudioBuffer::GetFloat(int param) const {
  ALfloat value = 0.0f;
  if (m_kind == BufferKind::Positioned) alGetSourcef(m_source, param, &value);
  return value;
}

void AudioBuffer::SetPosition(const Vec3& position, Apply apply) { SetVector(AL_POSITION, position, apply); }
Vec3 AudioBuffer::GetPosition() const { return GetVector(AL_POSITION); }
void AudioBuffer::SetVelocity(const Vec3& velocity, Apply apply) { SetVector(AL_VELOCITY, velocity, apply); }
Vec3 AudioBuffer::GetVelocity() const { return GetVector(AL_VELOCITY); }
void AudioBuffer::SetConeOrientation(const Vec3& direction, Apply apply) { SetVector(AL_DIRECTION, direction, apply); }
Vec3 AudioBuffer::GetConeOrientation() const { return GetVector(AL_DIRECTION); }

void AudioBuffer::SetConeAngles(uint32_t insideDegrees, uint32_t outsideDegrees, Apply apply) {
  // The outer angle is limited first, because it then bounds the inner one: inside 120 with
  // outside 90 becomes 90 and 90.
  const uint32_t outside = std::min(outsideDegrees, 360u);
  const uint32_t inside = std::min(insideDegrees, outside);
  SetFloat(AL_CONE_INNER_ANGLE, static_cast<float>(inside), apply);
  SetFloat(AL_CONE_OUTER_ANGLE, static_cast<float>(outside), apply);
}

void AudioBuffer::GetConeAngles(uint32_t* insideDegrees, uint32_t* outsideDegrees) const {
  const float inside = GetFloat(AL_CONE_INNER_ANGLE);
  const float outside = GetFloat(AL_CONE_OUTER_ANGLE);
  // Either pointer may be null when the caller wants just one angle. The mixer holds floats, so
  // they are rounded to whole degrees.
  if (insideDegrees != nullptr) *insideDegrees = static_cast<uint32_t>(std::lround(inside));
  if (outsideDegrees != nullptr) *outsideDegrees = static_cast<uint32_t>(std::lround(outside));
}

void AudioBuffer::SetConeOutsideVolume(int32_t hundredthsDb, Apply apply) {
  // SetFloat makes the same check, but the volume is stored before that call, so a plain buffer
  // has to be turned away here to keep its stored value unchanged.
  if (m_kind != BufferKind::Positioned) return;
  m_coneOutsideVolume = std::clamp(hundredthsDb, kMinVolume, 0);
  SetFloat(AL_CONE_OUTER_GAIN, GainOf(m_coneOutsideVolume), apply);
}

void AudioBuffer::SetMinDistance(float metres, Apply apply) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative
  // distances; the previous distance then stays in force.
  if (!(metres > 0.0f)) return;
  SetFloat(AL_REFERENCE_DISTANCE, metres, apply);
}

float AudioBuffer::GetMinDistance() const { return GetFloat(AL_REFERENCE_DISTANCE); }

void AudioBuffer::SetMaxDistance(float metres, Apply apply) {
  if (!(metres > 0.0f)) return;
  SetFloat(AL_MAX_DISTANCE, metres, apply);
}

float AudioBuffer::GetMaxDistance() const { return GetFloat(AL_MAX_DISTANCE); }

}  // namespace platform::audio

// The OpenAL Soft device and context, the listener and deferred 3-D updates.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/detail/QuietSoundLibraries.h"
#include "platform/log/Log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::audio {

namespace {

// OpenAL Soft's null output calls itself so; the user is told that nothing will be heard.
constexpr const char* kNullOutputName = "No Output";

Output g_output = Output::System;

void ReportSilentOnce(const char* why) {
  // The game may open the device more than once (tests do); the user hears about silence once.
  static bool reported = false;
  if (reported) return;
  reported = true;
  platform::Log("audio", "%s: sound is silent", why);
}

ALenum AlFormat(const PcmFormat& format) {
  if (format.channels == 1 && format.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (format.channels == 1 && format.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (format.channels == 2 && format.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (format.channels == 2 && format.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

// Tells when the mixer grants fewer voices than buffers were asked for.
void CheckVoices(ALCdevice* device, uint32_t asked) {
  ALCint mono = 0;
  ALCint stereo = 0;
  alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
  const int64_t granted = int64_t{mono} + stereo;
  if (granted < asked) {
    platform::Log("audio", "the mixer gives %lld voices for %u sounds: sounds past that are refused",
                  static_cast<long long>(granted), asked);
  }
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(uint32_t mixRate, uint32_t buffers) {
  std::unique_ptr<AudioDevice> result(new AudioDevice());
  // Without a sound card the user reads the one line below, not the libraries' own.
  detail::QuietSoundLibraries();
  const bool loopback = g_output == Output::Loopback;
  ALCdevice* device = loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
  if (device == nullptr) {
    ReportSilentOnce("no audio output device");
    return result;
  }
  std::vector<ALCint> attributes = {ALC_FREQUENCY, static_cast<ALCint>(mixRate)};
  // A loopback device mixes in the format it is given.
  if (loopback) {
    attributes.insert(attributes.end(),
                      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT});
  }
  // Every buffer keeps its voice, so the mixer is asked for one voice per buffer.
  if (buffers > 0) {
    attributes.insert(attributes.end(),
                      {ALC_MONO_SOURCES, static_cast<ALCint>(std::min<uint32_t>(buffers, INT32_MAX))});
  }
  attributes.push_back(0);
  ALCcontext* context = alcCreateContext(device, attributes.data());
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    ReportSilentOnce("the audio device refused a mixing context");
    return result;
  }
  if (buffers > 0) CheckVoices(device, buffers);
  result->m_device = device;
  result->m_context = context;
  const char* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
  result->m_silent = name != nullptr && std::strcmp(name, kNullOutputName) == 0;
  if (result->m_silent) ReportSilentOnce("audio goes to the null output");
  // Distances behave as on the sound card the game was tuned for: full volume up to the minimum
  // distance, then inverse with distance, no quieter beyond the maximum distance.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return result;
}

void AudioDevice::SetOutput(Output output) { g_output = output; }

AudioDevice::~AudioDevice() {
  if (m_context == nullptr) return;
  auto* context = static_cast<ALCcontext*>(m_context);
  if (m_deferring) alProcessUpdatesSOFT();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

std::unique_ptr<AudioBuffer> AudioDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes, BufferKind kind) {
  const ALenum alFormat = AlFormat(format);
  if (m_context == nullptr || alFormat == AL_NONE || format.samplesPerSecond == 0 || bytes < format.BytesPerFrame()) {
    return nullptr;
  }
  if (kind == BufferKind::Positioned && format.channels != 1) {
    platform::Log("audio", "a positioned sound must be mono; stereo buffer refused");
    return nullptr;
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  const ALuint source = NewVoice();
  if (source == 0) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  std::unique_ptr<AudioBuffer> result(new AudioBuffer(this, format, bytes, kind, source, buffer));
  if (!result->Unlock()) return nullptr;
  if (kind == BufferKind::Plain) {
    // Unplaced: at the listener, wherever it goes, at any distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  } else {
    // The sound card's defaults: no cone, full volume within 1 m, no floor before 1e9 m.
    alSourcef(source, AL_CONE_OUTER_GAIN, 1.0f);
    alSourcef(source, AL_MAX_DISTANCE, 1.0e9f);
  }
  return result;
}

unsigned AudioDevice::NewVoice() {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() == AL_NO_ERROR) return source;
  if (!m_reportedNoVoice) {
    m_reportedNoVoice = true;
    platform::Log("audio", "every voice of the mixer is taken: a sound is refused");
  }
  return 0;
}

std::unique_ptr<StreamSource> AudioDevice::CreateStream(const PcmFormat& format) {
  if (m_context == nullptr || AlFormat(format) == AL_NONE || format.samplesPerSecond == 0) return nullptr;
  alGetError();
  std::vector<ALuint> buffers(StreamSource::kBlockCount);
  alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
  if (alGetError() != AL_NO_ERROR) return nullptr;
  const ALuint source = NewVoice();
  if (source == 0) {
    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    return nullptr;
  }
  return std::unique_ptr<StreamSource>(
      new StreamSource(format, source, std::vector<unsigned>(buffers.begin(), buffers.end())));
}

void AudioDevice::BeforeSetting(Apply apply) {
  if (apply == Apply::Deferred && !m_deferring) {
    alDeferUpdatesSOFT();
    m_deferring = true;
  }
}

void AudioDevice::AfterSetting(Apply apply) {
  // An immediate setting cannot be singled out of a pending deferral: it commits the lot.
  if (apply == Apply::Immediate) CommitDeferredSettings();
}

void AudioDevice::SetListenerPosition(const Vec3& position, Apply apply) {
  if (m_context == nullptr) return;
  BeforeSetting(apply);
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  AfterSetting(apply);
}

void AudioDevice::SetListenerOrientation(const Vec3& front, const Vec3& top, Apply apply) {
  if (m_context == nullptr) return;
  BeforeSetting(apply);
  const ALfloat values[6] = {front.x, front.y, front.z, top.x, top.y, top.z};
  alListenerfv(AL_ORIENTATION, values);
  AfterSetting(apply);
}

void AudioDevice::SetListenerVelocity(const Vec3& velocity, Apply apply) {
  if (m_context == nullptr) return;
  BeforeSetting(apply);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  AfterSetting(apply);
}

Vec3 AudioDevice::GetListenerPosition() const {
  Vec3 result;
  if (m_context != nullptr) alGetListener3f(AL_POSITION, &result.x, &result.y, &result.z);
  return result;
}

void AudioDevice::CommitDeferredSettings() {
  if (m_context == nullptr || !m_deferring) return;
  alProcessUpdatesSOFT();
  m_deferring = false;
}

}  // namespace platform::audio

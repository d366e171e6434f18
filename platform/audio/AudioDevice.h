// AudioDevice: the audio output device: one OpenAL Soft device and context, the one listener and the
// factory of sound buffers. It opens on the system's sound output, or on a loopback device that mixes
// only when its owner renders (tests).
// Global state: the output the devices open on.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/StreamSource.h"

namespace platform::audio {

// Where a device sends its mix.
enum class Output {
  // The system's sound output through OpenAL Soft's backend, mixed in real time: the game's.
  System,
  // OpenAL Soft's loopback device (ALC_SOFT_loopback): 16-bit stereo at the mix rate, mixed only when
  // its owner renders it (alcRenderSamplesSOFT on the device of the current context), so what is mixed
  // never depends on the clock.
  Loopback,
};

// AudioDevice owns the process's output device and its mixing context, which it makes current.
// It answers for the one listener and for deferred 3-D changes: every setting made with
// Apply::Deferred (listener or buffer) waits until CommitDeferredSettings. When no output device
// can be opened the device is silent: it says so once in the log, creates no buffers, and the
// listener calls do nothing, so the game runs on without sound.
// Only one AudioDevice may exist at a time, and its buffers must be destroyed before it.
// All calls come from one thread.
class AudioDevice {
 public:
  // Opens a device on the chosen output (the system's default device unless SetOutput chose
  // another) mixing at `mixRate` Hz, with room for `buffers` buffers at once (each holds one of the
  // mixer's voices for its whole life); 0 takes the mixer's default (OpenAL Soft: 256). When the
  // mixer grants fewer, it says so once in the log. Never returns null.
  static std::unique_ptr<AudioDevice> Open(uint32_t mixRate = 22050, uint32_t buffers = 0);
  // The output of the devices opened from now on; Output::System until chosen.
  static void SetOutput(Output output);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when nothing can be heard: no device could be opened, or it is OpenAL Soft's null output.
  bool IsSilent() const { return m_silent; }
  // True when buffers can be created (an opened device, the null output included).
  bool IsOpen() const { return m_context != nullptr; }

  // A buffer of `bytes` bytes of `format` PCM, silent, stopped at offset 0. Null when the
  // device is not open, the format is not 8/16-bit mono/stereo, `bytes` holds less than one frame,
  // a positioned buffer is asked for stereo data (which cannot be placed), or every voice of the
  // mixer is taken by a live buffer (said once per device in the log). The caller owns it.
  std::unique_ptr<AudioBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes, BufferKind kind);

  // A stream of `format` PCM, stopped and empty, at gain 1. Null when the device is not open, the
  // format is not 8/16-bit mono/stereo, or every voice of the mixer is taken (said once, as for
  // buffers). The caller owns it.
  std::unique_ptr<StreamSource> CreateStream(const PcmFormat& format);

  // Listener: position in metres; orientation as a front and a top vector; velocity in m/s.
  void SetListenerPosition(const Vec3& position, Apply apply);
  void SetListenerOrientation(const Vec3& front, const Vec3& top, Apply apply);
  void SetListenerVelocity(const Vec3& velocity, Apply apply);
  Vec3 GetListenerPosition() const;

  // Makes every deferred change (listener and buffers) audible at once.
  void CommitDeferredSettings();

 private:
  friend class AudioBuffer;
  AudioDevice() = default;
  // Bracket every listener or buffer setting: a deferred one starts a deferral, an immediate one
  // is heard at once.
  void BeforeSetting(Apply apply);
  void AfterSetting(Apply apply);
  // A new mixer voice (ALuint), or 0 when every voice is taken (said once per device).
  unsigned NewVoice();

  void* m_device = nullptr;   // ALCdevice*, kept opaque so callers never see OpenAL
  void* m_context = nullptr;  // ALCcontext*
  bool m_silent = true;
  bool m_deferring = false;
  bool m_reportedNoVoice = false;
};

}  // namespace platform::audio

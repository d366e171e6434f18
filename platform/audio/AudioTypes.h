// AudioTypes: small value types shared by the audio device and its buffers: the PCM layout of a buffer, a
// 3-D vector in the listener's coordinates, and when a 3-D setting takes effect.
#pragma once

#include <cstdint>

namespace platform::audio {

// Interleaved integer PCM as a WAVE file stores it: 8-bit samples unsigned, 16-bit signed
// little-endian.
struct PcmFormat {
  uint16_t channels = 0;          // 1 or 2
  uint32_t samplesPerSecond = 0;  // Hz
  uint16_t bitsPerSample = 0;     // 8 or 16

  uint32_t BytesPerFrame() const { return channels * (bitsPerSample / 8u); }
};

// Right-handed coordinates in metres, as OpenAL has them: x to the right, y up, -z ahead of a
// listener that has not turned.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// When a 3-D setting reaches the mixer: at once, or with the next CommitDeferredSettings of the
// device, so the changes of one frame are heard together.
enum class Apply { Immediate, Deferred };

// A plain buffer plays unplaced (volume, pan, frequency); a positioned one is placed relative to
// the listener (position, velocity, distances, cone).
enum class BufferKind { Plain, Positioned };

// Volume limits in hundredths of a decibel (0 = as recorded, -10000 = silent).
inline constexpr int32_t kMinVolume = -10000;
inline constexpr int32_t kMaxVolume = 10000;
// Playback frequency limits in Hz.
inline constexpr uint32_t kMinFrequency = 100;
inline constexpr uint32_t kMaxFrequency = 100000;
// Pan limits in hundredths of a decibel of attenuation of the far side (negative = left).
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanRight = 10000;

}  // namespace platform::audio

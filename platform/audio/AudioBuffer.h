// AudioBuffer: one sound buffer of the audio device: its PCM memory, play cursor, looping, volume, pan,
// frequency and, for positioned buffers, its place in 3-D space.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioTypes.h"

namespace platform::audio {

class AudioDevice;

// AudioBuffer behaves like a secondary buffer of the sound card: the caller writes PCM into its
// memory between Lock and Unlock, then plays it once or looping. Stop keeps the play cursor where
// it is (a later Play goes on from there); SetCurrentPosition moves it. Offsets are in bytes of
// the buffer's data. Volume and pan are in hundredths of a decibel, frequency in Hz. Getters of a
// positioned buffer read back what the mixer holds. Created by AudioDevice::CreateBuffer; must be
// destroyed before its device.
class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  uint32_t Size() const { return static_cast<uint32_t>(m_memory.size()); }
  const PcmFormat& Format() const { return m_format; }
  BufferKind Kind() const { return m_kind; }

  // The whole buffer memory for writing. Writes become audible with Unlock, which stops a playing
  // buffer and rewinds it. Unlock returns false when the mixer refused the data.
  std::span<uint8_t> Lock() { return m_memory; }
  bool Unlock();

  // Starts playing from the cursor; a buffer already playing goes on and only takes the new
  // looping choice.
  void Play(bool looping);
  void Stop();
  bool IsPlaying() const;
  bool IsLooping() const { return m_looping; }
  uint32_t GetCurrentPosition() const;
  // Moves the cursor; offsets at or past the end are refused (false). The offset is rounded down
  // to a whole frame.
  bool SetCurrentPosition(uint32_t offset);

  // Clamped to kMinVolume..kMaxVolume; above 0 the sound plays as recorded (it is never amplified).
  void SetVolume(int32_t hundredthsDb);
  int32_t GetVolume() const { return m_volume; }
  // Clamped to kMinFrequency..kMaxFrequency; the buffer's own rate plays it as recorded.
  void SetFrequency(uint32_t hz);
  uint32_t GetFrequency() const { return m_frequency; }
  // Plain mono buffers: clamped to kPanLeft..kPanRight; the far side is attenuated by |pan|.
  void SetPan(int32_t hundredthsDb);
  int32_t GetPan() const { return m_pan; }

  // Positioned buffers (nothing happens on a plain one; getters then give zero vectors).
  void SetPosition(const Vec3& position, Apply apply);
  Vec3 GetPosition() const;
  void SetVelocity(const Vec3& velocity, Apply apply);
  Vec3 GetVelocity() const;
  void SetConeOrientation(const Vec3& direction, Apply apply);
  Vec3 GetConeOrientation() const;
  // Cone angles in whole degrees (0..360, inside <= outside).
  void SetConeAngles(uint32_t insideDegrees, uint32_t outsideDegrees, Apply apply);
  void GetConeAngles(uint32_t* insideDegrees, uint32_t* outsideDegrees) const;
  // Volume outside the cone, hundredths of a decibel clamped to kMinVolume..0.
  void SetConeOutsideVolume(int32_t hundredthsDb, Apply apply);
  int32_t GetConeOutsideVolume() const { return m_coneOutsideVolume; }
  // Distance in metres up to which the sound is at full volume (> 0), and beyond which it gets
  // no quieter.
  void SetMinDistance(float metres, Apply apply);
  float GetMinDistance() const;
  void SetMaxDistance(float metres, Apply apply);
  float GetMaxDistance() const;

 private:
  friend class AudioDevice;
  AudioBuffer(AudioDevice* device, const PcmFormat& format, uint32_t bytes, BufferKind kind, unsigned source,
              unsigned buffer);
  bool IsActive() const;  // playing or paused, so the mixer holds the cursor
  void SetVector(int param, const Vec3& value, Apply apply);
  Vec3 GetVector(int param) const;
  void SetFloat(int param, float value, Apply apply);
  float GetFloat(int param) const;  // 0 for a plain buffer

  AudioDevice* m_device;
  PcmFormat m_format;
  BufferKind m_kind;
  unsigned m_source;  // ALuint
  unsigned m_buffer;  // ALuint
  std::vector<uint8_t> m_memory;
  uint32_t m_pendingOffset = 0;  // cursor while the buffer is neither playing nor paused
  bool m_looping = false;
  int32_t m_volume = 0;
  uint32_t m_frequency;
  int32_t m_pan = 0;
  int32_t m_coneOutsideVolume = 0;
};

}  // namespace platform::audio

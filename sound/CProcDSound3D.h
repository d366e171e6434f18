// CProcDSound3D: the positioned output processor, the last stage of a 3-D sound object's chain.
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "platform/audio/AudioTypes.h"
#include "sound/detail/OutputProcessor.h"

// Like CProcDSound with a positioned (mono) buffer placed in 3-D space. Positions, cone
// orientations and velocities are given in the game's coordinates; with flipZ (the default)
// their z is negated on the way into the sound card's left-handed coordinates, as the listener's
// caller does for the listener, and the mixer's right-handed coordinates are reached from there.
// Each 3-D setting is applied at once or deferred to the sound engine's per-frame commit. It
// reports CProcessor's class record.
class CProcDSound3D : public sound::detail::OutputProcessor {
 public:
  using Apply = platform::audio::Apply;

  CProcDSound3D();

  // Nothing without a buffer.
  void SetPosition(const framework::CVect3& position, Apply apply);
  void SetConeOrientation(float x, float y, float z, Apply apply);
  void SetVelocity(float x, float y, float z, Apply apply);
  // Read back in the game's coordinates; *out is left alone without a buffer.
  void GetPosition(framework::CVect3* out) const;
  void GetConeOrientation(framework::CVect3* out) const;
  void GetVelocity(framework::CVect3* out) const;
  // The buffer, through which cone angles, cone outside volume and the minimum and maximum
  // distances are set and read directly; null before Start or without a device.
  platform::audio::AudioBuffer* Get3DBuffer() const { return Buffer(); }

  int32_t GetFlipZ() const { return m_flipZ; }
  void SetFlipZ(int32_t flip) { m_flipZ = flip; }

 private:
  // Game coordinates to the mixer's, and back.
  platform::audio::Vec3 ToMixer(float x, float y, float z) const;
  framework::CVect3 FromMixer(const platform::audio::Vec3& v) const;

  int32_t m_flipZ = 1;
};

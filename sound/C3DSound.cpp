// C3DSound: the positioned sound object, its frame-following position and the 3-D settings of
// its "SGSN" chunk.
#include "sound/C3DSound.h"

#include <cmath>
#include <new>

#include "framework/io/CChunkStream.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/SceneLinks.h"
#include "platform/audio/AudioBuffer.h"
#include "sound/CProcDSound3D.h"
#include "sound/CSoundObj3D.h"

// Carries a 3-D sound's placement between its settings chunk, its output and its frame. On
// reading, ReadSetting keeps each value in m_settings and passes finite ones on, deferred, when
// there is an output. On writing, CurrentSettings starts from m_settings, overlays what the live
// buffer and the frame report, and WriteChunk saves that copy. EMSG_POSITION_SET goes straight to
// the output and leaves m_settings alone, so m_settings may lag behind the sound being heard.
DEFINE_CLASS_RECORD(C3DSound, CSound)

using framework::CChunkStream;
using framework::CVect3;
using platform::audio::Apply;

namespace {

constexpr char kPositionTag[] = "SNPO";
constexpr char kConeAnglesTag[] = "SNCA";
constexpr char kConeOrientationTag[] = "SNCO";
constexpr char kConeVolumeTag[] = "SNCV";
constexpr char kMaxDistanceTag[] = "SNBD";
constexpr char kMinDistanceTag[] = "SNLD";
constexpr char kVelocityTag[] = "SNVE";

bool IsFinite(const CVect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The 3-D output of a positioned sound object, or null.
CProcDSound3D* OutputOf(CSoundObj* sound) {
  // The cast is unchecked: it relies on the sound object being the CSoundObj3D that
  // MakeSoundObject creates.
  return sound != nullptr ? static_cast<CProcDSound3D*>(sound->GetOutput()) : nullptr;
}

}  // namespace

C3DSound::C3DSound() { Subscribe(EMSG_POSITION_SET); }

// When memory runs out this yields null instead of throwing; OutputOf accepts a null sound object.
CSoundObj* C3DSound::MakeSoundObject() { return new (std::nothrow) CSoundObj3D(); }

void C3DSound::ReadSetting(framework::ChunkHeader& child, CChunkStream& stream) {
  Settings& s = m_settings;
  // Vectors go through the output, which converts their coordinates and ignores calls made without
  // a buffer. Angles, volume and distances need no conversion and go to the buffer directly, hence
  // the two separate null checks below.
  CProcDSound3D* output = OutputOf(GetSoundObject());
  platform::audio::AudioBuffer* buffer = output != nullptr ? output->Get3DBuffer() : nullptr;
  if (child.HasTag(kPositionTag)) {
    // The read stands first in the condition so that the value is kept even without an output; the
    // later tests guard only its use.
    if (stream.ReadVect3(&s.position) && output != nullptr && IsFinite(s.position)) {
      if (GetFrame() != nullptr) GetFrame()->SetPosition(s.position, framework::kParentFrame, false);
      output->SetPosition(s.position, Apply::Deferred);
    }
  } else if (child.HasTag(kConeAnglesTag)) {
    // Both angles go to the buffer in one call, so neither is applied unless both were read.
    if (stream.ReadU32(s.insideAngle) && stream.ReadU32(s.outsideAngle) && buffer != nullptr) {
      buffer->SetConeAngles(s.insideAngle, s.outsideAngle, Apply::Deferred);
    }
  } else if (child.HasTag(kConeOrientationTag)) {
    // A reference to the member being read, so the finite check further on sees the new value.
    const CVect3& o = s.coneOrientation;
    if (stream.ReadVect3(&s.coneOrientation) && output != nullptr && IsFinite(o)) {
      output->SetConeOrientation(o.x, o.y, o.z, Apply::Deferred);
    }
  } else if (child.HasTag(kConeVolumeTag)) {
    // Clamped before the truncation, which a value outside int's range would make undefined.
    if (stream.ReadF32(s.coneOutsideVolume) && buffer != nullptr && std::isfinite(s.coneOutsideVolume)) {
      // The finite test is needed despite this clamp: fmin and fmax drop a NaN operand, which
      // would turn NaN into 0, full volume. A value of 12.5 is capped to 0. m_settings keeps the
      // unclamped value.
      const float volume = std::fmax(std::fmin(s.coneOutsideVolume, 0.0f), platform::audio::kMinVolume);
      buffer->SetConeOutsideVolume(static_cast<std::int32_t>(volume), Apply::Deferred);
    }
  } else if (child.HasTag(kMaxDistanceTag)) {
    if (stream.ReadF32(s.maxDistance) && buffer != nullptr && std::isfinite(s.maxDistance)) {
      buffer->SetMaxDistance(s.maxDistance, Apply::Deferred);
    }
  } else if (child.HasTag(kMinDistanceTag)) {
    if (stream.ReadF32(s.minDistance) && buffer != nullptr && std::isfinite(s.minDistance)) {
      buffer->SetMinDistance(s.minDistance, Apply::Deferred);
    }
  } else if (child.HasTag(kVelocityTag)) {
    const CVect3& v = s.velocity;
    if (stream.ReadVect3(&s.velocity) && output != nullptr && IsFinite(v)) {
      output->SetVelocity(v.x, v.y, v.z, Apply::Deferred);
    }
  }
}

std::uint32_t C3DSound::ReadChunk() {
  return ReadWithSettings([this](framework::ChunkHeader& child, CChunkStream& stream) { ReadSetting(child, stream); });
}

C3DSound::Settings C3DSound::CurrentSettings() const {
  // Starting from the kept values gives every field a meaning when there is no buffer to ask.
  Settings s = m_settings;
  CProcDSound3D* output = OutputOf(GetSoundObject());
  if (platform::audio::AudioBuffer* buffer = output != nullptr ? output->Get3DBuffer() : nullptr) {
    output->GetPosition(&s.position);
    buffer->GetConeAngles(&s.insideAngle, &s.outsideAngle);
    output->GetConeOrientation(&s.coneOrientation);
    s.coneOutsideVolume = static_cast<float>(buffer->GetConeOutsideVolume());
    s.maxDistance = buffer->GetMaxDistance();
    s.minDistance = buffer->GetMinDistance();
    output->GetVelocity(&s.velocity);
  }
  // Comes last so that the frame's position wins over the buffer's, and outside the block above so
  // that it counts without an output too.
  if (GetFrame() != nullptr) GetFrame()->GetPosition(&s.position, framework::kParentFrame);
  return s;
}

std::uint32_t C3DSound::WriteChunk() {
  const Settings s = CurrentSettings();
  // The lambda holds s by reference, so it has to run before WriteChunk returns.
  return WriteWithSettings([&s](CChunkStream& stream) {
    // The && chain fixes the order of the settings and stops at the first failed write.
    return WriteSetting(stream, kPositionTag, [&] { return stream.WriteVect3(s.position); }) &&
           WriteSetting(stream, kConeAnglesTag,
                        [&] { return stream.WriteU32(s.insideAngle) && stream.WriteU32(s.outsideAngle); }) &&
           WriteSetting(stream, kConeOrientationTag, [&] { return stream.WriteVect3(s.coneOrientation); }) &&
           WriteSetting(stream, kConeVolumeTag, [&] { return stream.WriteF32(s.coneOutsideVolume); }) &&
           WriteSetting(stream, kMaxDistanceTag, [&] { return stream.WriteF32(s.maxDistance); }) &&
           WriteSetting(stream, kMinDistanceTag, [&] { return stream.WriteF32(s.minDistance); }) &&
           WriteSetting(stream, kVelocityTag, [&] { return stream.WriteVect3(s.velocity); });
  });
}

std::uint32_t C3DSound::WriteFile() { return WriteKindFile(); }

int C3DSound::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_POSITION_SET && a1 != 0) {
    if (CProcDSound3D* output = OutputOf(GetSoundObject())) {
      // The sender must pass the address of a CVect3 that stays valid during the call.
      output->SetPosition(*reinterpret_cast<const CVect3*>(a1), Apply::Deferred);
    }
  }
  // The base class gets the message in every case, also after the position was used here.
  return CSound::HandleMessage(id, a1, a2);
}

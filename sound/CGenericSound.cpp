// CGenericSound: the plain sound object and the frequency and volume of its "SGSN" chunk.
#include "sound/CGenericSound.h"

#include <new>

#include "framework/io/CChunkStream.h"
#include "framework/nod/CNodClassRecord.h"
#include "sound/CProcDSound.h"
#include "sound/CSoundObjSound.h"

// Creates the plain sound object and carries its frequency and volume between the settings chunk
// and the output. ReadChunk keeps each value in its member and hands it to an existing output;
// WriteChunk first refreshes both members from a live buffer, so the file gets the current values
// or else the last kept ones.
DEFINE_CLASS_RECORD(CGenericSound, CSound)

namespace {

constexpr char kFrequencyTag[] = "SNDF";
constexpr char kVolumeTag[] = "SNDV";

}  // namespace

CGenericSound::CGenericSound() = default;

CSoundObj* CGenericSound::MakeSoundObject() { return new (std::nothrow) CSoundObjSound(); }

std::uint32_t CGenericSound::ReadChunk() {
  return ReadWithSettings([this](framework::ChunkHeader& child, framework::CChunkStream& stream) {
    // A plain sound object's output is always the plain output.
    auto* output = static_cast<CProcDSound*>(GetSoundObject()->GetOutput());
    if (child.HasTag(kFrequencyTag) && stream.ReadU32(m_frequency)) {
      // Passed on, the 0xFFFFFFFF marker would be clamped to 100000 Hz instead of leaving the
      // buffer's rate alone.
      if (output != nullptr && m_frequency != kNoFrequency) output->SetFrequency(m_frequency);
    } else if (child.HasTag(kVolumeTag) && stream.ReadI32(m_volume)) {
      if (output != nullptr) output->SetVolume(m_volume);
    }
  });
}

std::uint32_t CGenericSound::WriteChunk() {
  CSoundObj* sound = GetSoundObject();
  auto* output = sound != nullptr ? static_cast<CProcDSound*>(sound->GetOutput()) : nullptr;
  // Without a buffer both getters return -1, which would overwrite the kept values.
  if (output != nullptr && output->GetBuffer() != nullptr) {
    m_frequency = static_cast<std::uint32_t>(output->GetFrequency());
    m_volume = output->GetVolume();
  }
  return WriteWithSettings([this](framework::CChunkStream& stream) {
    return WriteSetting(stream, kFrequencyTag, [&] { return stream.WriteU32(m_frequency); }) &&
           WriteSetting(stream, kVolumeTag, [&] { return stream.WriteI32(m_volume); });
  });
}

std::uint32_t CGenericSound::WriteFile() { return WriteKindFile(); }

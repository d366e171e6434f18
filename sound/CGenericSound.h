// CGenericSound: a game sound played unplaced, with its frequency and volume.
#pragma once

#include <cstdint>

#include "sound/CSound.h"

// Plays through a plain library sound object (CSoundObjSound). Its file adds "SGSN" after "SND ":
// "SNDF" (u32 frequency in Hz; 0xFFFFFFFF, written while no frequency was ever known, is not
// applied when read) and "SNDV" (i32 volume in hundredths of a decibel). Values are applied
// (clamped by the output) when the sound has an output; they are kept either way, so a sound
// whose file is missing saves them unchanged. Object file root "GSND".
class CGenericSound : public CSound {
 public:
  static constexpr std::uint32_t kNoFrequency = 0xFFFFFFFF;

  CGenericSound();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  std::uint32_t WriteFile() override;

 protected:
  CSoundObj* MakeSoundObject() override;

 private:
  std::uint32_t m_frequency = kNoFrequency;
  std::int32_t m_volume = 0;
};

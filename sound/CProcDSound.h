// CProcDSound: the plain output processor, the last stage of a plain sound object's chain.
#pragma once

#include <cstdint>

#include "sound/detail/OutputProcessor.h"

// Owns one plain (unplaced) buffer of the library's audio device holding the whole sound, with
// volume in hundredths of a decibel and frequency in Hz (see OutputProcessor for the rest). It
// reports CProcessor's class record.
class CProcDSound : public sound::detail::OutputProcessor {
 public:
  CProcDSound();

  // Play cursor / buffer size; 0.0 without a buffer or with a size of 0.
  virtual float GetPlayFraction();

  // The buffer's frequency in Hz, -1 without a buffer; set clamped to 100..100000.
  int32_t GetFrequency() const;
  void SetFrequency(uint32_t hz);
  // The buffer's volume in hundredths of a decibel, -1 without a buffer; set clamped to
  // -10000..10000 (above 0 it plays as recorded).
  int32_t GetVolume() const;
  void SetVolume(int32_t hundredthsDb);

  platform::audio::AudioBuffer* GetBuffer() const { return Buffer(); }
};

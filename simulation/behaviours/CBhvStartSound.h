// CBhvStartSound: the behaviour that starts its host sound, looped, on its first frame and then
// switches itself off; a restored race switches it on again.
#pragma once

#include <cstdint>

#include "framework/objects/CBhv.h"

// Meant for the game's 3-D and generic sounds (C3DSound, CGenericSound). Runs one frame per
// activation: plays the host's sound object from the start with its loop flag (always 1) and
// deactivates itself. Stores only the behaviour's chunks.
class CBhvStartSound : public CBhv {
 public:
  // Name "BhvActiveSound"; accepts the two sound kinds as hosts.
  CBhvStartSound();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // 0 (and stays active) without a sound engine or a host. Otherwise plays the host's sound
  // object when it has one, deactivates itself on the host; 1.
  int Process() override;
  // 1 with a host, else 0.
  int SaveState() override;
  // Activates itself on its host again, so it plays at the next frame; 0 without a host, else 1.
  int RestoreState() override;

 private:
  std::uint8_t m_loop = 1;
};

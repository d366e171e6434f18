// C3DSound: a game sound placed in 3-D space, following its frame, with its cone, distances and
// velocity.
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "sound/CSound.h"

// Plays through a positioned library sound object (CSoundObj3D). Its file adds "SGSN" after
// "SND ": "SNPO" position, "SNCA" cone angles (u32 inside and outside, degrees), "SNCO" cone
// orientation, "SNCV" cone outside volume (a float applied truncated, hundredths of a decibel),
// "SNBD" maximum and "SNLD" minimum distance (metres), "SNVE" velocity, in the game's
// coordinates. Read values reach the output deferred (heard at the sound engine's next Run) when
// the sound has an output, and only then is the frame moved to the position; values that are not
// finite are not applied. They are kept either way, so a sound whose file is missing saves them
// unchanged. EMSG_POSITION_SET (its argument a pointer to the position) moves the sound with its
// frame. Object file root "GSND".
class C3DSound : public CSound {
 public:
  // The settings as the file holds them; the defaults are those of a new 3-D buffer.
  struct Settings {
    framework::CVect3 position;
    std::uint32_t insideAngle = 360;
    std::uint32_t outsideAngle = 360;
    framework::CVect3 coneOrientation{0.0f, 0.0f, 1.0f};
    float coneOutsideVolume = 0.0f;
    float maxDistance = 1.0e9f;
    float minDistance = 1.0f;
    framework::CVect3 velocity;
  };

  // Also subscribes to EMSG_POSITION_SET.
  C3DSound();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  std::uint32_t WriteFile() override;
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // What the next WriteChunk stores: the output's values while it has a buffer (the position from
  // the frame when there is one), else the ones kept.
  Settings CurrentSettings() const;

 protected:
  CSoundObj* MakeSoundObject() override;

 private:
  // Reads one setting chunk into m_settings and applies it.
  void ReadSetting(framework::ChunkHeader& child, framework::CChunkStream& stream);

  Settings m_settings;
};

// CBhvAssiette: the floating behaviour: heave and pitch of its host on the active sea from eleven
// height samples along the hull, the drift along a current, its snapshot and its chunk "BHVA".
#pragma once

#include <array>
#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"

class CRepere;

namespace framework {
struct ChunkHeader;
}  // namespace framework

// Accepts any host; moves the host's frame (or the host itself when it is a frame). Works within
// 230 m of the active sea's centre unless `always` is set; an object with `always` floats at any
// distance and recentres the sea on itself (boats set it). Smoothing uses the frame time.
class CBhvAssiette : public CBhv {
 public:
  static constexpr int kSampleCount = 11;
  // Below this distance from the sea's centre an object without `always` is sampled (metres).
  static constexpr float kSampleRange = 230.0f;

  CBhvAssiette();
  ~CBhvAssiette() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // length = the value, spacing = length / 10, sample points (with their mean and variance)
  // rebuilt.
  void SetLength(float length);
  // Finds the target frame; false without a host or target.
  bool Start() override;
  // The drift step (when drift is not 0), then the floating step; false without host or target.
  int Process() override;
  // Snapshot of the target's world position and local angles; false without a target.
  int SaveState() override;
  // Puts the snapshot back (world position, local angles); false without a target.
  int RestoreState() override;
  // CBhv's copy (1 when it fails), then the tuning values; 0.
  int CopyFrom(CBhv* other) override;

  // "BHVA" after CBhv's chunks: "BADA" (version 3: tuning, length, always) and "BACX" (the
  // snapshot, put on the target at once when there is a host). Read: kErrChunkRead (0x10010012),
  // kErrWrongTag (0x10010013); a length that is not positive and finite is refused (kErrChunkRead);
  // write: kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // The two floating values an old boat file carries: reserved2 and the pitch rate.
  void SetOldFileValues(float reserved2, float pitch) {
    m_reserved2 = reserved2;
    pitchRate = pitch;
  }
  float GetReserved2() const { return m_reserved2; }
  CRepere* GetTarget() const { return m_target; }
  float GetLength() const { return m_length; }
  float GetSpacing() const { return m_spacing; }
  const framework::CVect3& GetSavedPosition() const { return m_savedPosition; }
  const framework::CVect3& GetSavedAngles() const { return m_savedAngles; }

  // Tuning (the chunk's values); 0 switches the drift, the pitching or the heaving off.
  std::uint8_t always = 0;
  float drift = 0.0f;
  float pitchRate = 1.0f;
  float heaveRate = 0.01f;
  float heaveOffset = 0.0f;

 private:
  // The host's frame when it is a game object, else the host taken as a frame.
  CRepere* ResolveTarget() const;
  void BuildSamplePoints();
  // Mean height and least-squares pitch of the samples; false when a height query failed.
  bool Sample(float* mean, float* pitch);
  void DriftStep();
  void FloatStep();
  std::uint32_t ReadSubChunk(framework::ChunkHeader& chunk);
  std::uint32_t WriteSubChunks();
  void PutSnapshotOnTarget();

  CRepere* m_target = nullptr;
  framework::CVect3 m_savedPosition;
  framework::CVect3 m_savedAngles;
  std::array<framework::CVect3, kSampleCount> m_samplePoints{};
  float m_meanZ = 0.0f;
  float m_varianceZ = 0.0f;
  float m_spacing = 2.0f;
  float m_length = 20.0f;
  float m_reserved1 = 3.0f;
  float m_reserved2 = 1.0f;
  float m_reserved3 = 2.0f;
  float m_reserved4 = -2.0f;
  float m_reserved5 = -2.0f;
  float m_reserved6 = 2.0f;
};

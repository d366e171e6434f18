// CBhvEcume: foam: grows its host when a wave crest passes its origin and lets the vertical axis
// shrink back; its chunk "BHVE".
#pragma once

#include <array>
#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"

class CRepere;

namespace framework {
struct ChunkHeader;
}  // namespace framework

// Accepts any host: a game object (its frame is scaled and its first graphic redrawn) or a bare
// frame. A crest is a frame where the sea height at the origin stops rising after having risen
// above the last trough; each crest re-arms all three axes toward the current scale plus the
// crest's height. Scale units per second; no axis ever grows beyond its maxScale.
class CBhvEcume : public CBhv {
 public:
  using Axes = std::array<float, 3>;
  using Flags = std::array<std::uint8_t, 3>;

  CBhvEcume();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool Start() override;
  // The foam step; false without a host.
  int Process() override;
  // CBhv's copy only; 1 when it fails.
  int CopyFrom(CBhv* other) override;
  // "BHVE" after CBhv's chunks: "BEDA" (flags, grow and decay rates, max and rest scales) and
  // "BECX" (empty). Read: kErrChunkRead (0x10010012), kErrWrongTag (0x10010013); write
  // kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  bool IsIdle() const { return m_idle != 0; }
  const Axes& GetTarget() const { return m_target; }

  Flags fileFlags{0, 1, 0};
  Axes gain{1.0f, 1.0f, 1.0f};
  Axes growRate{1.0f, 1.0f, 1.0f};
  Axes decayRate{1.0f, 1.0f, 1.0f};
  Axes maxScale{1.0f, 1.0f, 1.0f};
  Axes restScale{0.1f, 0.1f, 0.1f};

 private:
  void Trigger(CRepere& frame, float crestHeight);
  void Animate(CRepere& frame);
  std::uint32_t ReadSubChunk(framework::ChunkHeader& chunk);

  std::uint8_t m_started = 0;
  framework::CVect3 m_last;
  framework::CVect3 m_trough;
  Axes m_target{};
  Flags m_growing{0, 0, 0};
  Flags m_decays{0, 1, 0};
  Flags m_done{1, 1, 1};
  std::uint8_t m_idle = 1;
};

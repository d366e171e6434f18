// CBhvTraine: the behaviour that has the active sea make its host's wake, once, and its chunk
// "BHVT".
#pragma once

#include <cstdint>

#include "framework/objects/CBhv.h"

namespace framework {
struct ChunkHeader;
}  // namespace framework

// Accepts any host; on its first step with an active sea it asks that sea for a wake on the
// host's frame (or the host taken as a frame) and never again, whether or not the wake could be
// built.
class CBhvTraine : public CBhv {
 public:
  CBhvTraine();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // False without a host or frame; true once the wake was asked for, or without an active sea.
  int Process() override;
  // CBhv's copy only; 1 when it fails.
  int CopyFrom(CBhv* other) override;
  // "BHVT" after CBhv's chunks: "BTDA" (version 2: the four wake values) and "BTCX" (empty).
  // Read: kErrChunkRead (0x10010012), kErrWrongTag (0x10010013); write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  bool IsCreated() const { return m_created != 0; }

  // The values handed to the sea's CreateWake.
  float param1 = 3.0f;
  float param2 = 1.0f;
  float param3 = -6.0f;
  float sternOffset = 6.0f;

 private:
  std::uint32_t ReadSubChunk(framework::ChunkHeader& chunk);

  std::uint8_t m_created = 0;
};

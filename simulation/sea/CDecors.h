// CDecors: a scenery object: a game object drawn by the model of its name and nothing else, with
// its own (empty) chunk "DECO".
#pragma once

#include <cstdint>

#include "framework/objects/CObjQRN.h"

// Islands, rocks, the sun and the sky of a race site; stored like any behaviour owner (root
// "BHVR") in the scenery folder ("atom/Decors/"). It owns the graphics it made or read: they go
// with it.
class CDecors : public CObjQRN {
 public:
  CDecors();
  // Releases its graphics, then leaves its frame and the registries.
  ~CDecors() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // A graphics object built from the data file the archive manager finds for name (nothing when
  // none), then the game object's Init; its result.
  int Init(const char* name, framework::FrameLink* frame) override;
  // The game object's chunks, then "DECO": version 1 and nothing else. Reading takes the next
  // chunk's header and version whatever its tag (0 also when there is none); the game object's
  // errors give 0x10010012 (read) and 0x10010011 (write).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
};

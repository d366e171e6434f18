// CMer: the sea of a race site: the sea registry and the active sea, the ring grid's radii and
// angles, height queries, the wakes drawn on it and its file ("BOUE" root). Global state: the sea
// registry and the active sea (made on first use, never destroyed).
#pragma once

#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/CObjectRegistry.h"

class CBhvMer;
class CMerTraine;
class CRepere;

// A game object whose first graphic's first part is a polar grid of concentric rings centred on
// the sea's frame, animated by its one sea behaviour (CBhvMer, one reference held). Several seas
// may be loaded; the one most recently attached or activated is the active sea, which wakes,
// foam, floating objects and the render step use. The wake list holds one reference on each
// wake (the scene holds the wake's frame, which holds the wake). Stored in the buoy folder ("atom/bouee/", category 6).
class CMer : public CObjQRN {
 public:
  // Subscribes to EMSG_SEA_HEIGHT.
  CMer();
  ~CMer() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The i-th sea in id order (null when i is not below the count) and the count.
  static CMer* GetSea(int i);
  static int GetSeaCount();
  // Registry entry under the sea's id (or the next automatic key) and removal of every entry.
  static bool Register(CMer* sea);
  static bool Unregister(CMer* sea);
  // The active sea, or null.
  static CMer* GetActiveSea();

  // Builds the graphic of the model `name` and the sea behaviour, then CObjQRN::Init. 1 when the
  // model is found but does not build. Throws CMemoryException without an archive manager or a
  // model of that name (nothing made stays).
  int Init(const char* name, framework::FrameLink* frame) override;
  // Re-applies the active wish, then builds the rings; 0.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // On: the other seas give up their active byte and this sea becomes the active sea. Off: when
  // active, there is none.
  void SetActive(bool active) override;
  // When this sea is the active sea, there is none afterwards.
  void Clear() override;

  // Radii and Corvane angles of every ring of the grid (outer ring 25000 m, the centre ring
  // 0.01 m, each ring turned 5 degrees further than the one outside it). Without graphic, part,
  // mesh or node nothing happens and the rings stay unbuilt.
  void BuildRings();
  bool AreRingsBuilt() const { return m_ringsBuilt != 0; }

  // point->y = the surface height at (point->x, point->z), recentring the sea there when asked;
  // false, point unchanged, without a behaviour.
  bool GetSeaHeight(framework::CVect3* point, bool recentre);
  // Before the sea is drawn, once per drawn frame: the grid's heights and texture, the wakes'
  // strips, then the colour pass when this is the active sea; nothing without a behaviour.
  void PrepareDrawing();

  // The wakes: creation for a boat's frame (a frame "Traine" in the current scene, not saved,
  // and the wake on it; both released when the wake cannot be built), their per-frame step (the
  // strips are built when drawn), restart (all, or the wakes of one owner) and removal of the
  // wakes on a frame.
  void CreateWake(CRepere* hostFrame, float param1, float param2, float param3, float sternOffset);
  void UpdateWakes(float dtSeconds);
  void RestartWakes(CObjQRN* owner);
  void RemoveWakesOf(CRepere* hostFrame);
  int GetWakeCount() const { return m_wakes.GetCount(); }
  CMerTraine* GetWake(int index) const;

  CBhvMer* GetBehaviour() const { return m_behaviour.Get(); }

  // EMSG_SEA_HEIGHT (a the point, b 1 to recentre; 1 at once without a behaviour), attach and
  // group join (register, activate), detach and group leave (deactivate, unregister); then
  // CObjQRN's.
  int HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) override;
  // "atom/bouee/"; kErrNoCategoryFolder (0x10010010) without it.
  std::uint32_t GetDirectory(std::string& out) override;
  int GetCategory() const override;
  // Root "BOUE" version 1 with the game object's chunks; reading requires that tag
  // (kErrChunkRead (0x10010012)) and takes the stored sea behaviour; write kErrChunkWrite
  // (0x10010011).
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  static CObjectRegistry<CMer>& Registry();
  // Makes the wake on its frame; null (both released) when it cannot be built.
  NodRef<CMerTraine> BuildWake();
  // Unlists every wake, dropping the list's reference.
  void ReleaseWakes();

  NodRef<CBhvMer> m_behaviour;
  CNodList m_wakes;
  std::uint8_t m_ringsBuilt = 0;
};

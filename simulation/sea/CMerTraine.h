// CMerTraine: a boat's wake: the ring buffer of its stern's last 25 recorded points, the strip
// mesh built on the sea from them when drawn, the splash sound, and its file ("METR" root).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjQRN.h"

class CBoneMesh;
class CCorvaneObject;
class CMer;
class CObjGFX;
class CRepere;

// A textured strip (model rows of 3 vertices: left, centre, right) on a frame of its own turned
// half a turn about the vertical. One stern point is recorded every half second; each record's
// half-width grows one metre per second of age from its strength, and the strip fades from
// opaque at the stern to transparent at its tail. Collapsed at the stern until 4 points exist.
// The sea (CMer) lists it and calls Update every frame; its frame and the scene own it.
class CMerTraine : public CObjQRN {
 public:
  static constexpr int kPointCount = 25;

  // One recorded stern point: world position, sideways unit vector, initial half-width
  // (metres), game time (seconds) and texture coordinate along the trail.
  struct Point {
    framework::CVect3 position;
    framework::CVect3 side;
    float strength = 0.0f;
    float time = 0.0f;
    float v = 0.0f;
  };

  // head.strength 10 and head.time the game time; joins the game-object and world-object
  // registries.
  CMerTraine();
  ~CMerTraine() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Stores the host frame (and its attached object as the host object) and the four values.
  void Setup(CRepere* hostFrame, float param1, float param2, float param3, float sternOffset);
  void SetSea(CMer* sea) { m_sea = sea; }
  // Builds the model's graphic and dresses its part with the main engine's wake texture, then
  // CObjQRN::Init. 1 when the model does not build or there is no wake texture. Throws
  // CMemoryException without an archive manager or a model of that name.
  int Init(const char* name, framework::FrameLink* frame) override;
  // CObjQRN's, then a frame with a parent is turned (0, pi, 0): local (x, y, z) is world (-x, y, -z).
  void AttachToFrame(framework::FrameLink* frame) override;
  // Empties the trail and starts it again at the host's stern.
  void Restart();
  // The per-frame step (seconds): records a point every half second and splashes. Nothing
  // without host frame or active sea, or when a height query fails.
  void Update(float dtSeconds);
  // The strip for drawing: row 0 at the stern, then the trail (or the stern repeated while too
  // short), on the sea's surface. Nothing for a cleared wake, without host frame or mesh, or when
  // a height query fails.
  void BuildStrip();
  // The wake is no longer updated.
  void Clear() override;

  // Root "METR" version 1 with the game object's chunks; reading requires that tag
  // (kErrChunkRead (0x10010012)); write kErrChunkWrite (0x10010011).
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // "atom/bouee/"; kErrNoCategoryFolder (0x10010010) without it.
  std::uint32_t GetDirectory(std::string& out) override;
  int GetCategory() const override;

  CRepere* GetHostFrame() const { return m_hostFrame; }
  CObjQRN* GetHostObject() const { return m_hostObject; }
  int GetCount() const { return m_count; }
  int GetWriteIndex() const { return m_writeIndex; }
  // The record at ring-buffer array index i (0..24).
  const Point& GetPoint(int i) const { return m_points[static_cast<std::size_t>(i)]; }
  const Point& GetStern() const { return m_stern; }
  float GetSplashLevel() const { return m_splashLevel; }
  float GetVAccumulator() const { return m_vAccumulator; }
  CBoneMesh* GetMesh() const { return m_mesh; }

 private:
  // The stern point in world coordinates.
  framework::CVect3 SternPoint() const;
  void RecordHead();
  // Height of the wake's sea at world (x, z); false when the query fails.
  bool HeightAt(float x, float z, float* height) const;
  // Writes one row of three vertices; false when a height query fails.
  bool WriteRow(int row, const framework::CVect3 (&corners)[3], float v, float alpha);
  bool WriteTrailRow(int row, float t);

  CRepere* m_hostFrame = nullptr;
  CObjQRN* m_hostObject = nullptr;
  CCorvaneObject* m_meshNode = nullptr;
  CBoneMesh* m_mesh = nullptr;
  CObjGFX* m_graphic = nullptr;
  float m_timer = 0.0f;
  std::array<Point, kPointCount> m_points{};
  Point m_head;
  Point m_stern;
  std::int32_t m_writeIndex = 1;
  std::int32_t m_count = 0;
  CMer* m_sea = nullptr;
  float m_splashLevel = 0.0f;
  float m_param1 = 3.0f;
  float m_param2 = 1.0f;
  float m_param3 = -6.0f;
  float m_sternOffset = 6.0f;
  float m_vAccumulator = 0.0f;
  bool m_cleared = false;
};

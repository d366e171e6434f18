// CBhvMer: the sea's behaviour: the 512 x 512 noise height field turned once to the wind, its
// drift, the height query, the heights of the sea grid when it is drawn, the wave and colour
// parameters and their chunk "BHVM". Global state: the one-shot redraw flag of the first sea and
// a copy of the last field built (1 MiB, never freed).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"

class CBoneMesh;
class CCorvaneObject;
class CObjGFX;
class CRepere;

namespace framework {
struct ChunkHeader;
}  // namespace framework

// Owned by its sea (CMer), which it accepts as its only host. The field never changes with time:
// the waves move because the sampling point drifts along the wind with race time. The same
// sampling answers every height query, so floating objects ride the surface that is drawn.
// Heights run from 0 to 2 x amplitude metres. Colours are bytes 0..255 (red, green, blue).
class CBhvMer : public CBhv {
 public:
  static constexpr int kFieldSize = 512;
  using Colour = std::array<std::uint8_t, 3>;

  // Defaults, the noise seeded with 50 and the field built; subscribes to EMSG_SEA_SET_VALUE and
  // EMSG_SEA_GET_VALUE.
  CBhvMer();
  ~CBhvMer() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // graphic = g (no reference held); the mesh is the bone mesh of its first part, null without one.
  void SetGraphic(CObjGFX* g);
  // Takes the sea's first graphic when none is set, prepares its mesh and node for animation and
  // colouring, finds the sun "soleil"; false without host, graphic, part or mesh.
  bool Start() override;
  // Turns the field to the wind once, steps the sea's wakes, builds its rings until done and
  // moves the drift with race time; false without host, node or frame. The grid's heights wait
  // for the drawing (PrepareGrid): nothing samples the grid, every query samples the field.
  int Process() override;
  // Before the grid is drawn: the texture moved under the last recentring, and every animated
  // vertex's height as a query at its world place answers it. Nothing without mesh, node or frame.
  void PrepareGrid();
  // Restarts every wake of the sea; false without a host.
  int RestoreState() override;
  // EMSG_SEA_SET_VALUE (0x20001): amplitude = *(float*)a; EMSG_SEA_GET_VALUE (0x20002):
  // *(float*)a = amplitude; then CBhv's.
  int HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) override;

  // p->y = the surface height at (p->x, p->z) with the drift. With recentre the sea frame first
  // moves to (p->x, 0, p->z), and the texture shifts so it stays fixed in the world when the grid
  // is next prepared. Nothing without host or mesh.
  void GetHeight(framework::CVect3* p, bool recentre);
  // The surface height at world (x, z) before drift: bilinear in the field, repeating every
  // 1 / sampleScale metres. A coordinate that is not finite samples at 0.
  float SampleHeight(float x, float z) const;
  // Rebuilds the field from the noise with closed seams between the last and first rows and
  // columns.
  void BuildHeightField();
  // Turns the field by angle radians about its centre (nearest sample, wrapping).
  void RotateHeightField(float angle);
  // The colour pass over the sea grid (trough/crest blend by height and local wind, sun glint,
  // texture wobble); nothing without mesh or sea frame.
  void UpdateColours();

  // Colours in 0..1 as vectors (x red, y green, z blue), stored as bytes (x 255, truncated).
  void SetColours(const framework::CVect3& crest, const framework::CVect3& trough);
  void GetColours(framework::CVect3* crest, framework::CVect3* trough) const;
  void SetGlintColour(const framework::CVect3& glint);
  framework::CVect3 GetGlintColour() const;

  // "BHVM" after CBhv's chunks: "BMDA" (eleven unused words), "BMCO" (colours, blend band),
  // "BMTA" (wobble), "BMNE" (noise scales, amplitude, drift; the field is rebuilt unturned).
  // No chunk after CBhv's: 0 with the defaults. Read: kErrChunkRead (0x10010012), kErrWrongTag
  // (0x10010013); write: kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  float GetAmplitude() const { return m_amplitude; }
  void SetAmplitude(float amplitude) { m_amplitude = amplitude; }
  // One field value, row along z, column along x.
  float GetFieldValue(int row, int column) const;
  // Replaces one field value (wrapping indices), e.g. for a surface shaped by hand.
  void SetFieldValue(int row, int column, float value);
  bool IsRotated() const { return m_rotated != 0; }
  CBoneMesh* GetMesh() const { return m_mesh; }
  float GetDriftOffsetX() const { return m_driftOffsetX; }
  float GetDriftOffsetZ() const { return m_driftOffsetZ; }

  // Colour and wave parameters (the chunk's values).
  Colour crestColour{192, 192, 255};
  Colour troughColour{0, 0, 128};
  Colour glintColour{255, 255, 0};
  float blendHigh = 1.0f;
  float blendLow = 0.0f;
  float wobbleAmplitude = 0.2f;
  float wobbleSpeed = 2e-6f;
  float noiseScaleX = 0.2f;
  float noiseScaleZ = 0.05f;
  float driftSpeed = 0.005f;

  // The first sea behaviour to animate redraws its graphic once (Process); tests restore it.
  static void ResetFirstFrameRedraw();

 private:
  // Where a sample falls in the field: the cell's first column and row and the fractions across.
  struct FieldPlace {
    int column;
    int row;
    float acrossColumn;
    float acrossRow;
  };
  FieldPlace PlaceInField(float x, float z) const;
  float HeightAt(const FieldPlace& place) const;
  // Asks the memory for the two field rows a sample at this place reads.
  void FetchEarly(const FieldPlace& place) const;
  float& Field(int row, int column);
  // Turns the field to the wind view's base direction the first time one exists.
  void TurnToWindOnce();
  // The sea's frame as a frame of reference; null without host or frame.
  CRepere* HostFrame() const;
  void ShiftTexture(const framework::CVect3& p);
  // The chunk's parts.
  std::uint32_t ReadSubChunk(framework::ChunkHeader& chunk);
  std::uint32_t WriteSubChunks();

  CCorvaneObject* m_meshNode = nullptr;
  CObjGFX* m_graphic = nullptr;
  CBoneMesh* m_mesh = nullptr;
  CRepere* m_sunFrame = nullptr;
  std::uint8_t m_redrawOnFirstFrame = 1;
  float m_amplitude = 1.0f;
  std::vector<float> m_heightField;
  float m_driftDistance = 0.0f;
  float m_driftOffsetZ = 0.0f;
  float m_driftOffsetX = 0.0f;
  float m_sampleScaleX = 1.0f / kFieldSize;
  float m_sampleScaleZ = 1.0f / kFieldSize;
  std::uint8_t m_rotated = 0;
  // The last recentring, whose texture shift waits for the drawing.
  framework::CVect3 m_recentredAt;
  bool m_textureShiftDue = false;
  float m_windCos = 1.0f;
  float m_windSin = 0.0f;
};

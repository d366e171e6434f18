// CMeteoPoint: a weather point: a local wind source below a zone whose weight falls off with
// distance, optionally limited to an angular sector; points hung below points make polylines
// along which the wind is interpolated. Its file chunk is "PTME" ("PTMD").
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "simulation/weather/CMeteoBase.h"

namespace framework {
struct ChunkHeader;
}  // namespace framework

class CMeteoElt;
class CRepere;

// Positions are world x and z in metres; a direction D means the wind vector (sin D, cos D).
// The marker's scale shows the strength: (strength × 0.25 + 5, 1, same). Files: the game
// objects' folder ("atom/Decors/").
class CMeteoPoint : public CMeteoBase {
 public:
  CMeteoPoint();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The game object's OnInit and Init, then Reset.
  int Init(const char* name, framework::FrameLink* frame) override;
  // The game object's attach, then the marker scale of the strength.
  void AttachToFrame(framework::FrameLink* frame) override;
  // Position: the points below keep their world places. Rotation: only a turn about the vertical,
  // which sets the direction (π − the new world y angle); the points below keep their world
  // placement. Scale: x at least 5, kept as (x, 1, x), and the strength follows ((x − 5) × 4).
  // Then the game object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // Defaults: core 100, falloff 1, no sector (0 to 1.57), strength 10, exponent 1, direction π.
  bool Reset() override;
  int GetCategory() const override;
  // The behaviour owner's chunks, then "PTME" version 1 with "PTMD" version 2. Write failures
  // kErrChunkWrite (0x10010011).
  std::uint32_t WriteChunk() override;
  // The behaviour owner's chunks (kErrChunkRead (0x10010012) on failure), OnInit, Reset, then
  // "PTME" (another tag kErrWrongTag (0x10010013)); a cut "PTMD" gives kErrChunkRead (0x10010012).
  std::uint32_t ReadChunk() override;
  // Tells the enclosing zone.
  void OnChanged() override;

  // The OnChanged of the nearest zone above the point; nothing without one.
  virtual void NotifyParent();
  using CNod::CopyFrom;
  // Takes the other point's sector, core, strength, exponent, place and direction (not its
  // falloff).
  virtual void CopyFrom(const CMeteoPoint& other);
  // One sub-chunk of the "PTME" body, after its version; 0 or kErrChunkRead (0x10010012).
  virtual std::uint32_t ReadBody(framework::ChunkHeader& chunk);

  // The point's part of a zone's blend at (x, z): weight, and the wind vector (sin, cos) times
  // the weight. A point that starts a polyline answers for its segments; a point that ends one
  // answers nothing by itself (the outputs are left as they are); without a frame nothing.
  void AddContribution(float x, float z, float* weight, float* sinPart, float* cosPart);
  // The bearing of (x, z) seen from `from` (the point's own world position when null):
  // atan2(x − from.x, from.z − z) in [0, 2π).
  float GetBearing(float x, float z, const framework::CVect3* from);
  // Scales the point's place relative to its parent (x and z), its core by ratio² and its falloff
  // by 1/ratio², and every point below it the same way.
  void ScaleInPlace(float ratio);
  // The nearest zone above the point; null without one.
  CMeteoElt* FindParentElement();

  // Setters: values that are not finite are refused (the old value stays).
  // Only above 0; with a frame the marker's scale follows.
  void SetStrength(float strength);
  void SetExponent(float exponent);
  // Stored as its absolute value.
  void SetCoreSize(float coreSize);
  // Only above 0 (a falloff of 0 would give infinite weights).
  void SetFalloff(float falloff);
  // Wrapped into [0, 2π); with a frame the frame turns to the world angles (0, π − direction, 0).
  void SetDirection(float direction);
  void SetSectorOn(bool on) { m_sectorOn = on ? 1 : 0; }
  // The start wrapped into [0, 2π); the end raised by whole turns until not below the start.
  void SetSectorStart(float start);
  void SetSectorEnd(float end);

  float GetStrength() const { return m_strength; }
  float GetExponent() const { return m_exponent; }
  float GetDirection() const { return m_direction; }
  float GetCoreSize() const { return m_coreSize; }
  float GetFalloff() const { return m_falloff; }
  bool IsSectorOn() const { return m_sectorOn != 0; }
  float GetSectorStart() const { return m_sectorStart; }
  float GetSectorEnd() const { return m_sectorEnd; }
  float GetSectorStartRaw() const { return m_sectorStartRaw; }
  float GetSectorEndRaw() const { return m_sectorEndRaw; }

 private:
  // The values of one end of a segment, or of a place between its ends.
  struct Source;
  Source OwnSource();
  // The weight of a source at squared distance d2, and its wind added into the outputs.
  static void AddSource(const Source& source, float d2, float bearing, float* weight, float* sinPart, float* cosPart);
  // The segment from this point to the point below it, at (x, z).
  void AddSegment(CMeteoPoint& next, float x, float z, float* weight, float* sinPart, float* cosPart);
  CRepere* Frame() const;
  framework::CVect3 WorldPosition() const;
  // The marker scale of the strength, given through the frame to the point.
  void ScaleMarker();
  // Keeps the points below in place while the frame turns from its own y angle by dy.
  void TurnChildrenBack(const framework::CVect3& currentOwn, float dy);

  float m_strength = 10.0f;
  float m_exponent = 1.0f;
  float m_direction = 0.0f;
  float m_dirCos = 1.0f;
  float m_dirSin = 0.0f;
  float m_coreSize = 100.0f;
  float m_falloff = 1.0f;
  std::uint8_t m_sectorOn = 0;
  float m_sectorStartRaw = 0.0f;
  float m_sectorEndRaw = 1.57f;
  float m_sectorStart = 0.0f;
  float m_sectorEnd = 1.57f;
};

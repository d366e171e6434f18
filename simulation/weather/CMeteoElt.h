// CMeteoElt: a weather zone: a rectangle of water with its own base wind, blended with the weather
// points below it; a zone replaces the view's wind (mode 1) or adds its deviation (modes 2 and 3),
// and an adding zone can drift with the wind inside a box, growing and fading in a cycle (a gust).
// Its file chunk is "ELTM" ("EDAT", "ECOM").
#pragma once

#include <cstdint>
#include <string>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "simulation/weather/CMeteoBase.h"

namespace framework {
struct ChunkHeader;
}  // namespace framework

class CRepere;

// Positions are world x and z in metres; a direction D means the wind vector (sin D, cos D);
// speeds are in knots. The zone's rectangle starts at its frame's world position and spans
// extentX along x and extentZ along z. Files: category 5 folder ("atom/weather/").
class CMeteoElt : public CMeteoBase {
 public:
  static constexpr int kModeIgnored = 0;
  static constexpr int kModeReplacing = 1;
  static constexpr int kModeAdding = 2;
  static constexpr int kModeAddingOther = 3;

  CMeteoElt();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The game object's Init, then Reset.
  int Init(const char* name, framework::FrameLink* frame) override;
  // Resolves the drift box from its id when not resolved yet; 0.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // With v.x above 0 the extents and the nominal x and z grow by v.x over the current x scale;
  // then the game object's scale.
  void SetScale(const framework::CVect3& scale) override;
  // Zones never turn (a requested rotation becomes (0, 0, 0)); a requested scale keeps x and z
  // equal and y 1, and the points below are scaled in place by the same ratio. Then the game
  // object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // Defaults: extents 50, nominal size (50, 1, 50), weight factor 1000000, speed 10, direction
  // 4.74, mode 0, speed and direction used, no drift; true.
  bool Reset() override;
  std::uint32_t GetDirectory(std::string& out) override;
  int GetCategory() const override;
  // The behaviour owner's chunks, then "ELTM" version 1 with "EDAT" (version 2) and "ECOM"
  // (version 3). ECOM names the drift box by id, giving it a new id when it has none, and saves
  // the box to its own file. Write failures kErrChunkWrite (0x10010011).
  std::uint32_t WriteChunk() override;
  // The behaviour owner's chunks (kErrChunkRead (0x10010012) on failure), OnInit, Reset, then
  // "ELTM" (another tag kErrWrongTag (0x10010013)); unknown sub-chunks are skipped, a cut one
  // gives kErrChunkRead (0x10010012).
  std::uint32_t ReadChunk() override;

  // Setters: values that are not finite are refused (the old value stays).
  virtual void SetSizeZ(float z);  // only above 0: nominal and effective z extent
  virtual void SetSizeX(float x);  // only above 0: nominal and effective x extent
  // Inside the rectangle: the zone's direction and speed at (x, z) and 1; outside: the base wind
  // and 0.
  virtual int GetWindAt(float x, float z, float* direction, float* speed);
  // Inside: the direction at (x, z) and 1; outside 0 with *direction left alone.
  virtual int GetWindDirectionAt(float x, float z, float* direction);
  // The speed at (x, z) without the rectangle test.
  virtual float GetWindSpeedAt(float x, float z);
  virtual void SetBaseSpeed(float speed);  // only above 0
  virtual void SetBaseDirection(float angle);
  virtual void SetWeightFactor(float factor);
  virtual void SetDriftOffset(float offset);
  virtual void SetParameterB(float value);  // only above 4.9
  virtual void SetParameterA(float value);  // only above 0
  // The inverse-distance blend of the zone's own wind and its points: (sinPart, cosPart) of the
  // wind vector; the result is the total weight.
  virtual float GetWindVector(float x, float z, float* sinPart, float* cosPart);
  // One sub-chunk of the "ELTM" body, after its version; 0 or kErrChunkRead (0x10010012).
  virtual std::uint32_t ReadBody(framework::ChunkHeader& chunk);

  // Stores the mode and colours the marker: 1 yellow, 2 blue, 3 red, others green.
  void SetMode(int mode);
  // The per-frame drift of a zone of mode 2 or 3: moves with the view's wind (a and b are the
  // frame's share of sin D and cos D), is placed in its box at random, grows over 15 s, fades
  // over the last 15 s of its period and jumps to a new place.
  void Drift(float viewSpeed, float a, float b);
  // The world position kept for a race restart, and back to it (to be placed again).
  void SavePosition();
  void RestorePosition();

  int GetMode() const { return m_mode; }
  bool UsesSpeed() const { return m_useSpeed != 0; }
  bool UsesDirection() const { return m_useDirection != 0; }
  void SetUseSpeed(bool on) { m_useSpeed = on ? 1 : 0; }
  void SetUseDirection(bool on) { m_useDirection = on ? 1 : 0; }
  bool IsDrifting() const { return m_driftOn != 0; }
  void SetDrift(bool on, std::uint32_t boxId, float period, float initialAge);
  float GetBaseSpeed() const { return m_baseSpeed; }
  float GetBaseDirection() const { return m_baseDirection; }
  float GetExtentX() const { return m_extentX; }
  float GetExtentZ() const { return m_extentZ; }
  float GetWeightFactor() const { return m_weightFactor; }
  float GetDriftOffset() const { return m_driftOffset; }
  float GetParameterA() const { return m_parameterA; }
  float GetParameterB() const { return m_parameterB; }
  float GetPeriod() const { return m_period; }
  float GetTimer() const { return m_timer; }
  float GetInitialAge() const { return m_initialAge; }
  std::uint32_t GetBoxId() const { return m_boxId; }
  const framework::CVect3& GetNominalSize() const { return m_nominalSize; }
  // The weather view's chain of drifting zones.
  CMeteoElt* GetNextDrifting() const { return m_nextDrifting; }
  void SetNextDrifting(CMeteoElt* next) { m_nextDrifting = next; }

 protected:
  // The cosine and sine the view keeps of its current direction.
  void SetBaseTrig(float cosine, float sine) {
    m_baseCos = cosine;
    m_baseSin = sine;
  }
  // The frame the zone is attached to, as a scene frame; null without one.
  CRepere* Frame() const;
  // The "EDAT" fields shared with the view's "MDAT": nominal size, weight factor, speed,
  // direction.
  void ApplySizeAndWind(const framework::CVect3& size, float weightFactor, float speed, float direction);

 private:
  // The zone's own answer of GetWindAt, whatever a subclass makes of GetWindAt.
  int ZoneWindAt(float x, float z, float* direction, float* speed);
  std::uint32_t ReadData(framework::ChunkHeader& chunk);
  std::uint32_t ReadDrift(framework::ChunkHeader& chunk);
  std::uint32_t WriteData();
  std::uint32_t WriteDrift();
  // The drift box: the box primitive among the game objects whose id is boxId, resolved when
  // needed and held; null without one.
  CPrimitiveBox* ResolveBox();
  // The frame of the box; null without a box or a frame.
  CRepere* BoxFrame();
  // A random point of the box's corners (in its own frame, drawn with the drift seed), moved back
  // upwind by `shift` metres, carried to the world and given to the zone's frame; false without a
  // box or without its frame.
  bool PlaceInBox(float shift);
  // Sets the zone frame's scale to (f, 1, f), passed to the zone.
  void ScaleFrame(float f);
  // The timer step of a placed zone.
  void AdvanceCycle();

  CMeteoElt* m_nextDrifting = nullptr;
  framework::CVect3 m_nominalSize{50.0f, 1.0f, 50.0f};
  float m_extentX = 50.0f;
  float m_extentZ = 50.0f;
  float m_weightFactor = 1000000.0f;
  float m_baseSpeed = 10.0f;
  float m_baseDirection = 4.74f;
  float m_baseCos = 0.0f;
  float m_baseSin = 0.0f;
  float m_driftOffset = 0.0f;
  float m_parameterA = 10.0f;
  float m_parameterB = 5.0f;
  std::uint8_t m_driftOn = 0;
  float m_period = 0.0f;
  float m_timer = 0.0f;
  std::uint32_t m_boxId = 0;
  NodRef<CPrimitiveBox> m_box;
  float m_initialAge = 0.0f;
  framework::CVect3 m_savedPosition;
  std::uint8_t m_needsPlacement = 1;
  std::int32_t m_mode = kModeIgnored;
  std::uint8_t m_useSpeed = 1;
  std::uint8_t m_useDirection = 1;
};

// CBhvVoile: the sail animation behaviour: it wires itself to the sail's Corvane mesh object,
// moves the genoa's and spinnaker's rows when they are hoisted or lowered, crumples and inflates
// the spinnaker, makes the sail luff with its flap kicks and sound, and turns the wind deformer to
// the side the sail is set on; its chunks ("BHVV" holding "BVDA" and "BVFA").
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/corvane/CorvaneVec3.h"
#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"

class CBoneGFX;
class CCorvaneDeformer;
class CCorvaneObject;
class CCorvanePoint;
class CCorvaneRow;
class CRepere;
class CVoile;

// Meant for sails (CVoile). The sail gives it the graphics part that draws it; from the first
// frame after Start it works directly on that part's Corvane object (rows 0 = foot to n-1 = head),
// whose deformer it adds and whose points it locks, kicks and moves. A model too small for the
// flap point, or without room for one more deformer, sets up without them. The behaviour owns its
// row table and offset snapshot. Luffing plays a looped sound for the local player's boat only,
// and a behaviour stops only the sound it started. Times: game milliseconds.
class CBhvVoile : public CBhv {
 public:
  // Corvane angle units per degree, and the degrees whose units fit in 32 bits: the bounds of the
  // wind deformer's angles and of the flap's phase step.
  static constexpr std::int32_t kUnitsPerDegree = 8;
  static constexpr std::int32_t kMinDegrees = std::numeric_limits<std::int32_t>::min() / kUnitsPerDegree;
  static constexpr std::int32_t kMaxDegrees = std::numeric_limits<std::int32_t>::max() / kUnitsPerDegree;

  // Name "BhvVoile"; accepts sails as hosts.
  CBhvVoile();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Asks for the set-up at the next frame; true.
  bool Start() override;
  // Set-up (once), the hoist and lowering rows, luffing, the wind deformer's weight and side, the
  // spinnaker's inflation, then the part's UpdateNode (the cloth moves on; the mesh is made when
  // the frame is drawn), whose result it returns. 0 without a host, a graphics part or its mesh
  // (the set-up is tried again next frame).
  int Process() override;
  // The sail frame's own angles and the points' offsets are taken (SaveState) and put back with
  // every row at its rest position and rest radii (RestoreState); 0 when the host has no frame.
  int SaveState() override;
  int RestoreState() override;

  // "BHVV" (version 1) after the plain behaviour's chunks, holding "BVDA" (version 2: side
  // threshold, weight, angles x and y; version 1: the threshold alone) and "BVFA" (flap period,
  // reserved value, flap base, phase step, push). A stream with no further chunk leaves the
  // behaviour as it is. Read kErrChunkRead (0x10010012), also for an angle or a phase step outside
  // kMinDegrees..kMaxDegrees (its settings are then not taken) / kErrWrongTag (0x10010013), write
  // kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // The graphics object of the sail and its part that draws it (both borrowed from the sail).
  void SetGraphic(CNod* graphicsObject, CBoneGFX* part);
  CNod* GetGraphicsObject() const { return m_graphicsObject; }
  CBoneGFX* GetGraphicsPart() const { return m_graphicsPart; }
  void SetDeformerWeight(float weight) { m_deformerWeight = weight; }
  // Degrees, held within kMinDegrees..kMaxDegrees; an existing wind deformer takes them at once
  // (x 8 angle units).
  void SetDeformerAngleX(std::int32_t degrees);
  void SetDeformerAngleY(std::int32_t degrees);

  float GetDeformerWeight() const { return m_deformerWeight; }
  std::int32_t GetDeformerAngleX() const { return m_deformerAngleX; }
  std::int32_t GetDeformerAngleY() const { return m_deformerAngleY; }
  float GetSideThreshold() const { return m_sideThreshold; }
  void SetSideThreshold(float degrees) { m_sideThreshold = degrees; }
  std::int32_t GetFlapPeriod() const { return m_flapPeriod; }
  void SetFlapPeriod(std::int32_t frames) { m_flapPeriod = frames; }
  float GetHoistLevel() const { return m_hoistLevel; }
  bool IsLuffing() const { return m_luffing != 0; }
  bool IsInflating() const { return m_inflating != 0; }
  CCorvaneDeformer* GetWindDeformer() const { return m_windDeformer; }
  CCorvanePoint* GetFlapPoint() const { return m_flapPoint; }

 private:
  // One row's rest: its position v when fully hoisted, the head's rest minus it, and (spinnaker)
  // its points' radii.
  struct RowRest {
    float position = 0.0f;
    float lead = 0.0f;
    std::vector<float> radii;
  };

  CVoile* Sail() const;
  // The frame whose angles SaveState keeps: the sail's frame, or a host that is no game object.
  CRepere* HostFrame() const;

  // CBhvVoile.cpp: set-up by sail type.
  bool SetUp();
  void SetUpMainsail();
  void SetUpSpinnaker();
  void SetUpGenoa();
  void BuildRowTable(bool withRadii);
  void SnapshotOffsets();
  void RestoreOffsets();
  CCorvaneRow* Row(int index) const;
  CCorvanePoint* Point(int row, int point) const;
  void LockPoint(CCorvanePoint* point);
  void LockLastPoints();

  // CBhvVoile_rows.cpp: manoeuvres, inflation and side.
  void HandleStateChange(CVoile& sail);
  void BeginManoeuvre(CVoile& sail);
  void StepRows(int state, int type);
  void HoistRows(float step, bool spinnaker);
  void LowerRows(float step, bool spinnaker);
  void SetRowRadii(std::size_t row, float radius);
  void Inflate();
  void TurnDeformer(CVoile& sail);

  // CBhvVoile_luff.cpp: luffing.
  void Luff(CVoile& sail, float amount);
  void EndLuffing();
  void KickFlapPoint();
  void StartLuffSound(CVoile& sail);

  float m_luffAmount = 0.0f;
  CBoneGFX* m_graphicsPart = nullptr;
  CCorvaneObject* m_corvaneObject = nullptr;
  CNod* m_graphicsObject = nullptr;
  CCorvanePoint* m_flapPoint = nullptr;
  CCorvanePoint* m_firstFootPoint = nullptr;
  CCorvanePoint* m_lastFootPoint = nullptr;
  float m_deformerWeight = 0.5f;
  float m_deformerSideAngle = 0.0f;
  std::int32_t m_deformerAngleX = 0;
  std::int32_t m_deformerAngleY = -60;
  std::vector<RowRest> m_rowTable;
  float m_hoistLevel = 0.0f;
  float m_hoistRate = 0.0f;
  std::uint8_t m_inflating = 0;
  std::uint32_t m_inflationStart = 0;
  std::uint8_t m_crumplePending = 1;
  CCorvaneDeformer* m_windDeformer = nullptr;
  std::int32_t m_flapCounter = 0;
  std::int32_t m_flapPeriod = 15;
  float m_reservedFlapValue = 2.0f;
  float m_flapBase = 0.5f;
  std::int32_t m_flapPhaseStep = 90;
  float m_flapPush = 1.8f;
  std::uint8_t m_luffing = 0;
  std::uint8_t m_flapBeatDone = 0;
  framework::CVect3 m_savedAngles;
  std::vector<CorvaneVec3> m_offsetSnapshot;
  std::uint8_t m_needsSetUp = 0;
  float m_sideThreshold = 0.0f;
  // The luff sound this behaviour started and has not stopped; empty when none.
  std::string m_luffSound;
};

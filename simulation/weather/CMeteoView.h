// CMeteoView: the weather view: the wind (or, as the current view, the water's current) at any
// place and moment. Its base wind varies with time (noise, an optional oscillation and a table of
// persistent wind shifts) and the zones below its frame change it locally; every boat's wind
// shadow slows the wind behind it. Global state: the wind view and the current view (the active
// view of kind 0 and of kind 1, null when none) and the registry of attached views. Its file chunk
// is "METE" ("MDAT", "MOSC", "MTOU", "MBAS").
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simulation/detail/ChildObjects.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CWindShift.h"

// Conventions of CMeteoElt. Time inside the view is in seconds (frame milliseconds × timeScale).
// The weather messages (argument 2 a CVect3* answer record of which x and z are written; 0 when
// answered, 1 when this view does not answer):
//   EMSG_WIND_AT_POINT (0x10000), active kind 0, and EMSG_WIND_AT_POINT_ALT (0x10001), active
//     kind 1: argument 1 a const CVect3* position; x = 2π − direction, z = speed there;
//   EMSG_BASE_WIND (0x10002), active kind 0: x = current direction, z = current speed.
class CMeteoView : public CMeteoElt {
 public:
  static constexpr int kKindWind = 0;
  static constexpr int kKindCurrent = 1;
  static constexpr int kKindNone = 2;

  // Kind 2, shifts on (8°, 7°, at most 2, 300-720 s apart), no table; seeds the noise with 50;
  // subscribes to the weather messages.
  CMeteoView();
  // Leaves the global slot it holds.
  ~CMeteoView() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The zone's Init, then a weather behaviour (made by the object factory) attached and
  // activated; the view is named "Météo". 0, or the zone's Init result.
  int Init(const char* name, framework::FrameLink* frame) override;
  // SetActive with the active byte as it stands; 0.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // The zone's defaults, then the current wind back to the base wind, no variation, oscillation
  // off (1 rad/s, 0.087 rad), noise times 0; a new drift seed from the clock, or the one
  // QUARNEL_WEATHER_SEED gives (decimal).
  bool Reset() override;
  // Frees the shift table.
  void Clear() override;
  // Deactivates the other active views of its kind and takes (on) or leaves (off) the kind's
  // global slot.
  void SetActive(bool active) override;
  // Weather messages (see above); attachment registers and activates the view (kind 0 or 1),
  // detachment deactivates and unregisters it; a move keeps the zones below in their places and
  // a turn is refused. Then the game object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // The behaviour owner's chunks, then "METE" version 1: "MDAT", "MOSC", "MTOU", "MBAS" (version 2).
  // Write failures kErrChunkWrite (0x10010011).
  std::uint32_t WriteChunk() override;
  // The behaviour owner's chunks (kErrChunkRead (0x10010012) on failure), OnInit, Reset, then
  // "METE" (another tag kErrWrongTag (0x10010013)); unknown sub-chunks are skipped, a cut one
  // gives kErrChunkRead (0x10010012).
  std::uint32_t ReadChunk() override;
  std::uint32_t ReadBody(framework::ChunkHeader& chunk) override;

  // The wind at (x, z): the zones' changes to the current wind, less the boats' shadows (wind
  // view only); direction in [0, 2π), speed not below 0. Always 1.
  int GetWindAt(float x, float z, float* direction, float* speed) override;
  // The current direction averaged in turn with each zone's direction there; 1.
  int GetWindDirectionAt(float x, float z, float* direction) override;
  // The current speed plus each zone's speed there less its base speed.
  float GetWindSpeedAt(float x, float z) override;
  // The base direction, and the current direction with it.
  void SetBaseDirection(float angle) override;
  // The base speed, and the current speed with it (a current view's speed is never stepped).
  void SetBaseSpeed(float speed) override;

  float GetDirection() const { return m_currentDirection; }
  float GetSpeed() const { return m_currentSpeed; }
  // The per-frame update: noise, oscillation and shifts (wind view), then the zones' drift.
  virtual void Step();

  // The drifting zones (speed used) and where their rectangles are now: the local gusts for the
  // sea's colours, read once for a whole grid of points instead of once a point.
  class GustField {
   public:
    // The speed deviation of the zones whose rectangle holds (x, z); 0 without zones.
    float DeviationAt(float x, float z) const;

   private:
    friend class CMeteoView;
    struct Placed {
      CMeteoElt* zone;
      float x;
      float z;
    };
    std::vector<Placed> m_zones;
  };
  GustField GetGustField();
  // The local gust at one point: GetGustField().DeviationAt(x, z).
  float GetWindDeviationAt(float x, float z);
  // Replaces the shift table by a copy (none when empty): the host's table on a network client.
  void SetWindShifts(std::span<const CWindShift> shifts);
  const std::vector<CWindShift>& GetWindShifts() const { return m_shifts; }
  // Deactivates first when active, stores the kind, colours the marker (0 white, 1 green, other
  // black) and activates again when it had been active and the kind is 0 or 1.
  void SetKind(int kind);
  int GetKind() const { return m_kind; }

  // The chain of the zones of mode 2 or 3 below the view, and their places kept and restored.
  void BuildMovingList();
  void SaveMovingPositions();
  void RestoreMovingPositions();
  // A zone joins or leaves the view's frame: it leaves the chain at once (it may be about to go)
  // and the chain is built again before its next use.
  void OnZoneChanged(CMeteoElt* zone);

  // The settings of the variation and the shifts.
  struct Oscillation {
    bool on = false;
    float frequency = 1.0f;    // rad/s; not positive: no oscillation
    float amplitude = 0.087f;  // radians
  };
  struct ShiftSettings {
    float base = 8.0f;  // degrees, smallest step
    float step = 7.0f;  // degrees, random part and the larger classes
    bool on = true;
    bool alternate = false;
    std::uint32_t maxShifts = 2;
    float minInterval = 300.0f;  // seconds between centres
    float maxInterval = 720.0f;
  };
  void SetOscillation(const Oscillation& oscillation) { m_oscillation = oscillation; }
  const Oscillation& GetOscillation() const { return m_oscillation; }
  void SetShiftSettings(const ShiftSettings& settings) { m_shiftSettings = settings; }
  const ShiftSettings& GetShiftSettings() const { return m_shiftSettings; }
  // Stored and saved ("MTOU"); the wind does not read them.
  void SetMtou(bool flag, float value) {
    m_mtouFlag = flag ? 1 : 0;
    m_mtouValue = value;
  }
  float GetDirectionVariation() const { return m_directionVariation; }
  float GetSpeedVariation() const { return m_speedVariation; }
  float GetAccumulatedShift() const { return m_accumulatedShift; }

  // The wind view and the current view; null when none is active.
  static CMeteoView* GetWindView();
  static CMeteoView* GetCurrentView();
  // The registry of attached views (keyed by object id, or automatic keys for id 0); a view is
  // listed once.
  static bool RegisterView(CMeteoView* view);
  static bool UnregisterView(CMeteoView* view);
  static CMeteoView* GetView(int index);
  static int GetViewCount();

 private:
  // The shift of this frame's race time, added into accumulatedShift (wind view).
  float UpdateWindShift();
  void GenerateWindShifts();
  // The oscillation of the direction now, its phase wrapped into one period.
  float Oscillate();
  // The product of the speed factors of the boats whose wind shadow holds (x, z).
  float ShadowFactorAt(float x, float z);
  // Answers one weather message into the record; 1 when this view does not answer it.
  int AnswerWeather(std::uint32_t id, std::intptr_t a1, std::intptr_t a2);
  // Moves the zones below by the frame's move (before it happens).
  void KeepChildrenInPlace(const framework::CVect3& newPosition, framework::FrameReference reference);
  // Calls visit(zone) for each zone attached below the view's frame, in child order.
  template <class Visit>
  void ForEachZone(Visit visit);
  std::uint32_t ReadViewData(framework::ChunkHeader& chunk);
  std::uint32_t ReadOscillation(framework::ChunkHeader& chunk);
  std::uint32_t ReadMtou(framework::ChunkHeader& chunk);
  std::uint32_t ReadShiftSettings(framework::ChunkHeader& chunk);
  std::uint32_t WriteSubChunks();

  float m_currentDirection = 0.0f;
  float m_currentSpeed = 0.0f;
  float m_directionVariation = 0.0f;
  float m_speedVariation = 0.0f;
  float m_timeScale = 0.001f;
  Oscillation m_oscillation;
  float m_oscillationPhase = 0.0f;
  float m_directionNoiseTime = 0.0f;
  float m_speedNoiseTime = 0.0f;
  std::uint8_t m_mtouFlag = 0;
  float m_mtouValue = 0.0f;
  std::vector<CWindShift> m_shifts;
  float m_accumulatedShift = 0.0f;
  float m_lastShiftValue = 0.0f;
  std::uint8_t m_shiftsReady = 0;
  ShiftSettings m_shiftSettings;
  std::uint8_t m_movingListDirty = 1;
  std::int32_t m_kind = kKindNone;
};

template <class Visit>
void CMeteoView::ForEachZone(Visit visit) {
  simulation::detail::ForEachChildObject<CMeteoElt>(Frame(), [&visit](CMeteoElt* zone) {
    visit(zone);
    return true;
  });
}

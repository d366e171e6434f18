// CRadar: the race radar: a square map of the race site in the lower-left corner with the course
// (start line, finish line, marks) and the boats drawn on it, and the wind or current overlays.
// Global state: the one radar (CRadar::Get()), set by its constructor and cleared by its
// destructor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/math/CMat3.h"
#include "framework/time/GameClock.h"
#include "frontend/CGestionVue.h"
#include "frontend/CSpriteRef.h"

class CBateau;
class CEltParcours;
class CRenderVirtual;

// Three layers of sprites in radar units ((0, 0) the map's top-left corner, (1, 1) its bottom-right
// one): the map layer (the view's own quads: the map, the wind and the current overlays), the
// course layer (the two lines, then the marks) and the boats layer (the player's boat, then the
// others). Each race, the engine loads the site's sprites (atlas "Radar_" + site) and calibration,
// sets mode 1 and, once the race clock runs, places the course. The calibration file gives the
// world points at three corners of the map; a race whose calibration fails shows the map alone.
// Mode 0 hides everything, 1 shows the map, 2 adds the wind, 3 the current. Main thread only.
class CRadar : public CGestionVue {
 public:
  static constexpr std::uint32_t kModes = 4;
  static constexpr int kMaxMarks = 10;
  // Boat sprites: the player's, then the others'.
  static constexpr int kBoatSprites = 8;
  // Course sprites: the finish line, the start line, then the marks. The start line is drawn over
  // the finish line, so that its colour shows where both lie between the same ends.
  static constexpr std::uint32_t kFinishLineSprite = 0;
  static constexpr std::uint32_t kStartLineSprite = 1;
  static constexpr std::uint32_t kFirstMarkSprite = 2;
  // Half the thickness of the lines (radar units).
  static constexpr float kLineHalfWidth = 0.005f;
  // The blink of the next mark: game milliseconds between toggles.
  static constexpr std::int32_t kBlinkPeriod = 200;
  static constexpr const char* kCaption = "Radar";

  // Mode 1, nothing loaded, no calibration. Times come from the clock (the process-wide one unless
  // given another).
  explicit CRadar(framework::GameClock& clock = framework::TheGameClock());
  ~CRadar() override;

  // The one radar, or null.
  static CRadar* Get();

  // Sets the mode (taken modulo kModes) and applies it: the wind overlay only in mode 2, the
  // current only in mode 3, every layer hidden in mode 0. NextMode steps 0, 1, 2, 3, 0.
  void SetMode(std::uint32_t mode);
  void NextMode();
  std::uint32_t GetMode() const { return m_mode; }

  // Loads the nine sprites of the site's atlas and lays out the three layers: the map square at
  // (10, 0.72333336 x H) device pixels, 0.195 W x 0.26 H pixels large (W, H the device size), the
  // other boats and the marks hidden. False (the radar then draws nothing) when a sprite is
  // missing, after the atlas loader's box.
  bool LoadRadarSprites(const std::string& site);
  // The race is gone: the site's pictures are let go, the layers emptied and the course's marks
  // forgotten, so that nothing of the race outlives it; the radar draws nothing until the next
  // LoadRadarSprites. The mode and the calibration stay.
  void UnloadRadarSprites();
  // Reads "data/texture/Radar_<site>.txt" of the default base folder (see
  // detail/RadarCalibration.h). A missing file, bad syntax, a zero axis or axes not at right angles
  // show their box (caption kCaption) and answer false; the course and the boats are then not
  // shown until a calibration succeeds.
  bool LoadRadarAxes(const std::string& site);
  // Lays the current course on the map: its start and finish lines between their ends and its
  // first kMaxMarks marks in number order. False without sprites or a course.
  bool PlaceCourse();

  // The boats of the registry placed on the map (the player's boat always in its own sprite, at
  // most seven others), the next mark of the player blinking, the start line red before the start
  // and green after. Nothing without sprites or a player boat. True.
  bool Update() override;
  // The map, then the course and the boats when calibrated; nothing in mode 0 or without sprites.
  void Render(CRenderVirtual& device) override;

  // A world point (x, z) as radar units (u, v), in place.
  void WorldToRadar(float& x, float& z) const;
  bool IsLoaded() const { return m_loaded; }
  bool IsCalibrated() const { return m_calibrated; }
  float GetRotation() const { return m_rotation; }
  int GetMarkCount() const { return m_markCount; }
  CGestionVue& GetCourseLayer() { return m_course; }
  CGestionVue& GetBoatsLayer() { return m_boats; }

 private:
  enum Sprite { kFond, kCote, kWinds, kStreams, kLine, kMarkRed, kMarkYellow, kPlayerBoat, kOtherBoat, kSpriteCount };

  void ApplyMode();
  // The line sprite laid from world point a to b, or hidden when they (nearly) coincide.
  void LayLine(std::uint32_t sprite, const CEltParcours* a, const CEltParcours* b);
  // The boat's sprite at its place and heading, hidden off the map.
  void PlaceBoat(std::uint32_t sprite, CBateau& boat);
  // The player's next mark blinks, the other placed marks show.
  void BlinkNextMark(const CEltParcours* next);

  framework::GameClock& m_clock;
  CGestionVue m_boats;
  CGestionVue m_course;
  std::array<CSpriteRef, kSpriteCount> m_sprites;
  std::uint32_t m_mode = 1;
  float m_rotation = 0.0f;
  framework::CMat3 m_transform;
  std::array<const CEltParcours*, kMaxMarks> m_marks{};
  int m_markCount = 0;
  bool m_loaded = false;
  bool m_calibrated = false;
  bool m_blinkOn = true;
  std::int32_t m_lastBlink = 0;
};

// CInterface3D: the 3-D race indicators of the race session: a marker hovering and spinning over
// the player's next mark with an arrow circling it the way it is rounded, a wind arrow beside the
// player's boat coloured by how near the boat sails to its best VMG angles, a band on the start
// line before the start and on the finish line on the last leg; the time trial's two timers; and
// the shimmer of a replayed (ghost) boat.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/time/GameClock.h"
#include "race/RaceFrontEndLink.h"

class CBateau;
class CObjQRN;
class CPartie;
class CRepere;

// The race session owns one (made through the front-end link). LoadIndicators loads the four
// composites of the default base ("base\Composite\Next_Goal.qrn", "Fleche_Sens.qrn",
// "Fleche_Vent.qrn", "StartLine.qrn") and finds their objects by name; the objects belong to the
// scene, the indicators only point at them (the session drops its indicators when it is cleared,
// with the scene). Lengths in world units, angles in radians unless said, colours 0-255 with the
// fourth value the meshes' transparency. Main thread only.
class CInterface3D : public race::RaceIndicators {
 public:
  // Flag bits: the next-mark indicators, the start-line band.
  static constexpr std::uint32_t kNextMarkFlag = 1;
  static constexpr std::uint32_t kStartLineFlag = 8;
  // The wind arrow's degrees per radian, as the original tuning used it.
  static constexpr float kDegreesPerRadian = 57.29747f;
  // The window around a best VMG angle in which the wind arrow turns green (degrees).
  static constexpr float kVmgTolerance = 10.0f;
  static constexpr std::array<float, 4> kVmgGreen{61.0f, 187.0f, 0.0f, 0.0f};
  // The marker's size: kMinScale near, kMinScale + kScaleRange from kFar on.
  static constexpr std::array<float, 3> kMinScale{0.1f, 0.1f, 0.1f};
  static constexpr std::array<float, 3> kScaleRange{3.0f, 2.0f, 1.0f};
  static constexpr float kNear = 10.0f;
  static constexpr float kFar = 1000.0f;
  // The run timer's place while it slides in (device pixels from the top).
  static constexpr int kSlideStart = 300;
  static constexpr int kSlideEnd = 10;

  CInterface3D(CPartie& session, framework::GameClock& clock = framework::TheGameClock());
  ~CInterface3D() override;

  // False without a scene; else the player boat taken from the session and each composite loaded
  // (a missing one leaves its indicator out). True.
  bool LoadIndicators() override;
  // The next mark's marker and circling arrow, the wind arrow and the start or finish band for
  // this frame; nothing without the player's boat and its frame.
  void Update() override;
  // The run time t (ms) sliding down from the top in grey, turning orange, then red as it nears
  // and passes the reference time r (ms, never when r is below 3000), and r under it in blue;
  // "mm:ss:hh" in the grid font.
  void DrawRaceTimers(CRenderVirtual& device, CTexRAM* font, std::uint32_t runMs, std::uint32_t referenceMs) override;
  // The boat (every boat of the registry when null): its hull's vertices shimmer between two
  // colours with their texture coordinates nudged, its sails turn translucent blue-white.
  void AnimateGhostColours(CBateau* boat) override;
  void SetVisible(bool visible) override;
  std::array<float, 4> GetWindArrowColour() const override { return m_windArrowColour; }
  std::vector<CObjQRN*> GetIndicatorObjects() const override;

  // The wind arrow's colour for a true wind angle T and the best VMG angles U0, U1 (upwind), D0,
  // D1 (downwind), all in degrees, with or without the spinnaker set.
  static std::array<float, 4> WindColour(float t, float u0, float u1, float d0, float d1, bool spinnaker);
  // The run timer's text: "mm:ss:hh".
  static std::string TimerText(std::uint32_t ms);

  CObjQRN* GetNextGoal() const { return m_nextGoal; }
  CObjQRN* GetCourseArrow() const { return m_courseArrow; }
  CObjQRN* GetWindArrow() const { return m_windArrow; }
  CObjQRN* GetStartLine() const { return m_startLine; }
  std::uint32_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }
  int GetSlidePosition() const { return m_slidePosition; }

 private:
  void UpdateNextMark();
  void UpdateWindArrow();
  void UpdateStartLine();
  // The band of the first mesh of the start line's object laid between two points, 4 units wide
  // at water level, in the colour; false when the mesh has fewer than 4 vertices.
  bool LayBand(const framework::CVect3& a, const framework::CVect3& b, const std::array<float, 4>& colour);
  void ScaleMarker();
  // The race timer's colour at this frame (the slide moved on).
  std::array<float, 3> SlideColour(std::uint32_t runMs);

  CPartie& m_session;
  framework::GameClock& m_clock;
  std::uint32_t m_flags = 15;
  CBateau* m_playerBoat = nullptr;
  CObjQRN* m_nextGoal = nullptr;
  CObjQRN* m_courseArrow = nullptr;
  CObjQRN* m_windArrow = nullptr;
  CObjQRN* m_startLine = nullptr;
  std::array<float, 4> m_windArrowColour{};
  // Animation state kept between frames.
  float m_bobPhase = 0.0f;
  float m_orbit = 0.0f;
  float m_spin = 0.0f;
  bool m_bandRefresh = true;
  float m_timeToStart = 0.0f;
  int m_slidePosition = kSlideStart;
  int m_slideSpeed = 1;
  float m_hullPhase = 0.0f;
  float m_sailPhase = 0.0f;
};

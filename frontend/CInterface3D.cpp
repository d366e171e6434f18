// CInterface3D: loading the indicators, the next mark's marker and circling arrow, the start and
// finish band, and the indicators shown or hidden.
#include "frontend/CInterface3D.h"

#include <cmath>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/objects/CObjQRN.h"
#include "frontend/detail/GraphicParts.h"
#include "race/CPartie.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

using framework::CVect3;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 2.0f * kPi;
// Where an indicator waits out of sight.
const CVect3 kOutOfSight{0.0f, -10000.0f, 0.0f};
// The marker: its bobbing (cycles per second, lowest height and height of the bob) and spin (turns
// per second).
constexpr float kBobRate = 1.0f;
constexpr float kMarkerHeight = 4.0f;
constexpr float kBobHeight = 10.0f;
constexpr float kSpinRate = 0.25f;
// The circling arrow: its path's radius and height, and its turns per second.
constexpr float kOrbitRadius = 3.0f;
constexpr float kOrbitHeight = 2.0f;
constexpr float kOrbitRate = 0.5f;
// The band: half its width, its colours, and the fade after a correct start.
constexpr float kBandHalfWidth = 2.0f;
constexpr std::array<float, 4> kFinishBand{255.0f, 255.0f, 255.0f, 128.0f};
constexpr std::array<float, 4> kBeforeStartBand{255.0f, 0.0f, 0.0f, 128.0f};
constexpr std::array<float, 4> kAfterStartBand{0.0f, 255.0f, 0.0f, 128.0f};
constexpr float kFadeStart = 128.0f;
// 128 / 3000, so the fourth colour value runs from kFadeStart to 0 in exactly kFadeTime.
constexpr float kFadeRate = 0.042666666f;
constexpr float kFadeTime = 3000.0f;
constexpr float kLeftAloneAfter = 4000.0f;

// Null for a null object as well, which lets PlaceAt and WorldPosition take indicators that failed
// to load.
CRepere* FrameOf(const CObjQRN* object) { return object != nullptr ? CRepere::FromLink(object->GetFrame()) : nullptr; }

void PlaceAt(const CObjQRN* object, const CVect3& position) {
  if (CRepere* frame = FrameOf(object)) frame->SetPosition(position, framework::kWorldFrame, true);
}

CVect3 WorldPosition(const CObjQRN* object) {
  CVect3 position;
  if (CRepere* frame = FrameOf(object)) frame->GetPosition(&position, framework::kWorldFrame);
  return position;
}

}  // namespace

// Both are kept as references, so the session and the clock must outlive the indicators.
CInterface3D::CInterface3D(CPartie& session, framework::GameClock& clock) : m_session(session), m_clock(clock) {}

CInterface3D::~CInterface3D() = default;

bool CInterface3D::LoadIndicators() {
  const CRender* render = CRender::GetCurrent();
  if (render == nullptr || render->GetScene() == nullptr) return false;
  m_playerBoat = m_session.GetPlayerBoat();
  struct Indicator {
    const char* composite;
    const char* name;
    // A reference to the member pointer itself, so the loop below fills m_nextGoal and the others
    // directly.
    CObjQRN*& object;
  };
  const Indicator indicators[] = {
      {"base\\Composite\\Next_Goal.qrn", "Next_Goal", m_nextGoal},
      {"base\\Composite\\Fleche_Sens.qrn", "Fleche_Sens", m_courseArrow},
      {"base\\Composite\\Fleche_Vent.qrn", "Fleche_Vent", m_windArrow},
      {"base\\Composite\\StartLine.qrn", "StartLine", m_startLine},
  };
  for (const Indicator& indicator : indicators) {
    // A composite that fails to load, or whose object is not found, leaves null here; the
    // per-frame code tests for that and skips the indicator.
    indicator.object = m_session.LoadComposite(indicator.composite) != 0 ? FindObjectByName(indicator.name) : nullptr;
  }
  if (CBoneMesh* mesh = m_nextGoal != nullptr ? frontend::detail::FirstGraphicMesh(*m_nextGoal) : nullptr) {
    mesh->SetColor(255.0f, 255.0f, 255.0f, 0.0f);
  }
  if (CBoneGFX* part = m_windArrow != nullptr ? frontend::detail::FirstGraphicPart(*m_windArrow) : nullptr) {
    part->SetScale(CVect3(0.1f, 1.0f, 0.1f));
    part->DrawNode();
  }
  // Makes the next LayBand recompute the mesh's bounds.
  m_bandRefresh = true;
  return true;
}

void CInterface3D::Update() {
  // The session may have had no player boat when the indicators were loaded, so it is asked again
  // until it has one.
  if (m_playerBoat == nullptr) m_playerBoat = m_session.GetPlayerBoat();
  if (m_playerBoat == nullptr || FrameOf(m_playerBoat) == nullptr) return;
  if (m_nextGoal != nullptr) UpdateNextMark();
  if (m_windArrow != nullptr) UpdateWindArrow();
  // The start line's flag is tested here, but the next mark's inside UpdateNextMark, because that
  // method must still park its two objects when the flag is off.
  if (m_startLine != nullptr && (m_flags & kStartLineFlag) != 0) UpdateStartLine();
}

void CInterface3D::UpdateNextMark() {
  // Both objects are parked first and brought back only by the branches that show them. Each early
  // return below, and the finishing and finished cases, rely on this to leave nothing stale at the
  // previous mark.
  PlaceAt(m_nextGoal, kOutOfSight);
  PlaceAt(m_courseArrow, kOutOfSight);
  if ((m_flags & kNextMarkFlag) == 0) return;
  const auto frameTime = static_cast<float>(m_clock.FrameTime);
  m_bobPhase += frameTime * kBobRate / 1000.0f;
  // The height is the same at phase 0 and 1, since the sine of 0 and of pi are both 0, so
  // restarting at 0 does not make the marker jump noticeably.
  if (m_bobPhase > 1.0f) m_bobPhase = 0.0f;
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  const CISAFDataCache* record = rules != nullptr ? rules->FindBoatCache(m_playerBoat) : nullptr;
  const CEltParcours* mark = record != nullptr ? record->GetNextMark() : nullptr;
  if (mark == nullptr) return;
  const bool finished = record->IsFinishComplete();
  const bool rounding = mark->GetRoundingSide() != 0;
  if (!finished) {
    const float spin = frameTime * kSpinRate * kTurn / 1000.0f;
    const float orbit = frameTime * kOrbitRate * kTurn / 1000.0f;
    // The marker spins and the arrow circles with opposite signs, and the rounding side swaps
    // both.
    m_spin += rounding ? -spin : spin;
    m_orbit += rounding ? orbit : -orbit;
    // fmod keeps the sign of its first argument, so a negative angle needs a whole turn added:
    // -0.1 becomes about 6.18.
    m_orbit = std::fmod(m_orbit, kTurn);
    if (m_orbit < 0.0f) m_orbit += kTurn;
  }
  const CParcours* course = CParcours::GetCurrent();
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  if (record->IsFinishing() && course != nullptr) {
    if (course->FindFinishMarks(&end0, &end1) && m_startLine != nullptr) {
      // LayBand writes the marks' own coordinates into the vertices, so the object goes to the
      // default position and not to a mark.
      PlaceAt(m_startLine, CVect3());
      // UpdateStartLine hides this same object once its fade after the start is over.
      m_startLine->SetVisible(true);
      LayBand(end0->GetPosition(), end1->GetPosition(), kFinishBand);
    }
  } else {
    // Kept set on the earlier legs, so that the first band laid on the finish line gets fresh
    // bounds. LayBand clears it, so the later finish frames skip that work.
    m_bandRefresh = true;
    const CVect3 at =
        mark->GetPosition() + CVect3(std::cos(m_orbit) * kOrbitRadius, kOrbitHeight, std::sin(m_orbit) * kOrbitRadius);
    PlaceAt(m_courseArrow, at);
    if (CRepere* frame = FrameOf(m_courseArrow)) {
      // Along the path the way the arrow circles.
      const float way = rounding ? 1.0f : -1.0f;
      // The direction is the derivative of the circle, (-sin, cos), times the way round. At angle
      // 0 the arrow is 3 units along x from the mark and its first axis is (0, 0, 1), or (0, 0,
      // -1) the other way round; the second axis flips with it.
      frame->SetAxes(CVect3(-std::sin(m_orbit) * way, 0.0f, std::cos(m_orbit) * way), CVect3(0.0f, way, 0.0f),
                     framework::kWorldFrame, true);
    }
  }
  if (!finished) {
    // The sine over half a turn lifts the marker from 4 units above the mark at phase 0 to 14 at
    // phase 0.5 and back to 4 at phase 1.
    PlaceAt(m_nextGoal,
            mark->GetPosition() + CVect3(0.0f, kMarkerHeight + kBobHeight * std::sin(m_bobPhase * kPi), 0.0f));
    if (CRepere* frame = FrameOf(m_nextGoal)) frame->SetAngles(0.0f, m_spin, 0.0f, 1, true);
  }
  // Comes last because it measures the distance from the position the marker has just been given.
  ScaleMarker();
}

// The marker grows with its distance from the camera, each axis at its own rate. At 505 units q is
// 495 / 990 = 0.5 and the scale is (1.6, 1.1, 0.6). Needs m_nextGoal, which Update has checked.
void CInterface3D::ScaleMarker() {
  CCamera* camera = GetCurrentCamera();
  CBoneGFX* part = frontend::detail::FirstGraphicPart(*m_nextGoal);
  if (camera == nullptr || part == nullptr) return;
  const CVect3 d = WorldPosition(m_nextGoal) - WorldPosition(camera);
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  float q = 0.0f;
  if (distance >= kFar) {
    q = 1.0f;
  } else if (distance > kNear) {
    q = (distance - kNear) / (kFar - kNear);
  }
  part->SetScale(
      CVect3(kMinScale[0] + q * kScaleRange[0], kMinScale[1] + q * kScaleRange[1], kMinScale[2] + q * kScaleRange[2]));
  part->DrawNode();
}

void CInterface3D::UpdateStartLine() {
  const CParcours* course = CParcours::GetCurrent();
  if (course == nullptr) return;
  PlaceAt(m_startLine, CVect3());
  // Positive before the start time and negative after it: a delay of 60000 with 45000 elapsed
  // leaves 15000.
  const float toStart = static_cast<float>(course->GetStartDelay()) - m_session.GetElapsedRaceTime();
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  const CISAFDataCache* record = rules != nullptr ? rules->FindBoatCache(m_playerBoat) : nullptr;
  if (record != nullptr && record->GetStartState() == CISAFDataCache::kStarted) {
    // m_timeToStart stopped changing when the boat's state became started, because the line that
    // stores it is no longer reached. The difference is thus the time since then: stored 100 and
    // now -900 gives 1000, and a fourth colour value of about 85.
    const float since = m_timeToStart - toStart;
    // From here on the band's colour and visibility are left alone, so the finish band that
    // UpdateNextMark shows on the same object stays up.
    if (since >= kLeftAloneAfter) return;
    if (since < kFadeTime) {
      if (CBoneMesh* mesh = frontend::detail::FirstGraphicMesh(*m_startLine)) {
        mesh->SetColor(0.0f, 255.0f, 0.0f, kFadeStart + (toStart - m_timeToStart) * kFadeRate);
      }
    } else {
      m_startLine->SetVisible(false);
    }
    return;
  }
  m_timeToStart = toStart;
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  if (course->FindStartMarks(&end0, &end1)) {
    // A boat that has not started yet when the time runs out sees the band turn from red to green;
    // the fade waits for its own start.
    LayBand(end0->GetPosition(), end1->GetPosition(), toStart > 0.0f ? kBeforeStartBand : kAfterStartBand);
  }
}

bool CInterface3D::LayBand(const CVect3& a, const CVect3& b, const std::array<float, 4>& colour) {
  CBoneMesh* mesh = frontend::detail::FirstGraphicMesh(*m_startLine);
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float length = std::hypot(dx, dz);
  // Tested before anything is written, so a refusal leaves the mesh and m_bandRefresh as they
  // were. Two marks at the same place would divide by 0 below, and the negated comparison also
  // catches a length that is not a number.
  if (mesh == nullptr || mesh->GetVertexCount() < 4 || !(length > 0.0f)) return false;
  // The line's direction turned a quarter in the water plane and cut to half the width. From (0,
  // 0) to (10, 0) it is (0, 0, 2), so the band reaches from z = -2 to z = 2.
  const CVect3 u(-dz / length * kBandHalfWidth, 0.0f, dx / length * kBandHalfWidth);
  // The corners go in pairs across each end, not around the outline, and the marks' heights are
  // dropped.
  const CVect3 corners[4] = {CVect3(a.x, 0.0f, a.z) - u, CVect3(a.x, 0.0f, a.z) + u, CVect3(b.x, 0.0f, b.z) - u,
                             CVect3(b.x, 0.0f, b.z) + u};
  const std::span<CBoneMesh::Vertex> vertices = mesh->Vertices();
  for (int i = 0; i < 4; ++i) {
    vertices[i].x = corners[i].x;
    vertices[i].y = corners[i].y;
    vertices[i].z = corners[i].z;
  }
  // The planes depend on the vertex positions, so this has to follow the loop.
  mesh->ComputeFacePlanes(true);
  mesh->SetColor(colour[0], colour[1], colour[2], colour[3]);
  if (m_bandRefresh) {
    mesh->ComputeBounds();
    m_bandRefresh = false;
  }
  return true;
}

void CInterface3D::SetVisible(bool visible) {
  for (CObjQRN* object : GetIndicatorObjects()) object->SetVisible(visible);
}

// Indicators that were not loaded are left out, so a place in the list does not tell which
// indicator it holds.
std::vector<CObjQRN*> CInterface3D::GetIndicatorObjects() const {
  std::vector<CObjQRN*> objects;
  for (CObjQRN* object : {m_nextGoal, m_courseArrow, m_windArrow, m_startLine}) {
    if (object != nullptr) objects.push_back(object);
  }
  return objects;
}

// Camera commands: choosing the camera, turning it around the boat, swinging the view, reset.
#include <cmath>
#include <numbers>

#include "app/CCommandManager.h"

#include "app/CQRNEngine.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"

using framework::CVect3;

namespace {

constexpr int kModeNone = 0;
constexpr int kModeSwingBack = 1;
constexpr int kModeSwing = 2;
constexpr int kModeTurnBack = 3;
constexpr int kModeTurn = 4;
constexpr int kModeReset = 6;

// The swing turns the view 7 degrees per frame, 20 times at most (the counter grows by 7 to 135).
constexpr float kSwingRadians = 0.12216945f;
constexpr int kSwingStep = 7;
constexpr int kSwingLimit = 135;
// Degrees the camera turns about the boat per frame millisecond.
constexpr double kTurnDegreesPerMs = 0.06;

int ModeOf(int id) {
  switch (id) {
    case kCmdCameraTurn: return kModeTurn;
    case kCmdCameraTurnBack: return kModeTurnBack;
    case kCmdCameraReset: return kModeReset;
    case kCmdCameraSwingBack: return kModeSwingBack;
    case kCmdCameraSwing: return kModeSwing;
    default: return kModeNone;
  }
}

float Distance(const CVect3& a, const CVect3& b) { return std::sqrt((a - b).LengthSquared()); }

// The height of the boat frame's world position; 0 without a frame.
float FrameHeight(const CBateau& boat) {
  CVect3 position;
  if (framework::FrameLink* frame = boat.GetFrame()) frame->GetPosition(&position, framework::kWorldFrame);
  return position.y;
}

// The racing rules' tack side of the boat (1 puts camera 0 at negative x); -1 without the rules or
// a cache for the boat.
int RulesSide(CBateau& boat) {
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  const CISAFDataCache* cache = rules != nullptr ? rules->FindBoatCache(&boat) : nullptr;
  return cache != nullptr ? cache->GetTackSide() : -1;
}

}  // namespace

bool CCommandManager::HandleCameraCommand(int id) {
  if (m_playerBoat == nullptr) return false;
  bool consumed = false;
  bool cameraChanged = false;
  if (id >= kCmdCamera1 && id <= kCmdCamera5) {
    const int key = id - kCmdCamera1 + 1;
    if (m_race->IsFlyby()) HandleGameCommand(kCmdEndFlyBy);
    if (CommandCameraRigLink* rig = m_engine->GetCameraRig()) {
      rig->RestoreTargetOffset();
      rig->RestoreCameraOffset();
    }
    // The keys move relative to the last key chosen, wrapping at both ends; the engine puts the
    // last key back to 1 whenever it resets the race.
    const int count = m_engine->GetCameraCount();
    if (key - 1 < count) {
      int index = m_engine->GetCurrentCamera() + key - m_lastCameraKey;
      if (index < 0) index = count - 1;
      if (index > count - 1) index = 0;
      m_lastCameraKey = key;
      m_engine->SetCurrentCamera(index);
      cameraChanged = true;
    }
    consumed = true;
  }
  if (!m_engine->HasCurrentCamera()) return false;
  const int mode = ModeOf(id);
  consumed = consumed || mode != kModeNone;
  CommandCameraRigLink* rig = m_engine->GetCameraRig();
  if (rig == nullptr) return consumed;
  const float frameHeight = FrameHeight(*m_playerBoat);
  if (m_playerBoat->TakeCameraRefresh() || cameraChanged) {
    m_savedCameraOffset = rig->GetCameraOffset();
    rig->SetCameraHeight(frameHeight + m_savedCameraOffset.y);
  }
  const int side = RulesSide(*m_playerBoat);
  if (!m_cameraRotating && m_engine->GetCurrentCamera() == 0 && side >= 0) {
    // Camera 0 sits on the boat's side of the course.
    CVect3 offset = rig->GetCameraOffset();
    const float x = side == 1 ? -std::fabs(offset.x) : std::fabs(offset.x);
    if (x != offset.x) {
      offset.x = x;
      rig->SetCameraOffset(offset);
    }
  }
  if (mode != m_lastCameraMode) {
    m_cameraFresh = true;
    if (m_lastCameraMode == kModeSwingBack || m_lastCameraMode == kModeSwing) {
      rig->RestoreTargetOffset();
      m_swingCounter = 0;
    }
  }
  ApplyCameraMode(mode, *rig);
  return consumed;
}

void CCommandManager::ApplyCameraMode(int mode, CommandCameraRigLink& rig) {
  const float frameHeight = FrameHeight(*m_playerBoat);
  switch (mode) {
    case kModeSwingBack:
    case kModeSwing: {
      if (m_swingCounter >= kSwingLimit) return;
      if (m_cameraFresh) {
        m_orbitRadius = Distance(rig.GetCameraOffset(), rig.GetTargetOffset());
        rig.SetTargetSmoothing(0, 0.7f);
        rig.SetTargetSmoothing(1, 0.0f);
        m_cameraFresh = false;
      }
      m_swingCounter += kSwingStep;
      CVect3 direction;
      CVect3 up;
      rig.GetCameraAxes(&direction, &up);
      const float angle = mode == kModeSwing ? kSwingRadians : -kSwingRadians;
      const CVect3 aim = std::cos(angle) * direction + std::sin(angle) * CrossProduct(direction, up);
      rig.SetTargetOffset(rig.GetCameraPosition() + m_orbitRadius * aim);
      m_lastCameraMode = mode;
      return;
    }
    case kModeTurnBack:
    case kModeTurn: {
      m_savedCameraOffset = rig.GetCameraOffset();
      if (m_cameraFresh) {
        m_cameraRotating = true;
        rig.SetCameraSmoothing(0, 0.7f);
        rig.SetTargetOffset(CVect3(0.0f, m_savedCameraOffset.y, 0.0f));
        rig.SetTargetSmoothing(1, 0.1f);
        rig.SetCameraHeight(frameHeight + m_savedCameraOffset.y);
        m_cameraFresh = false;
      }
      const double degrees = m_engine->GetFrameMilliseconds() * kTurnDegreesPerMs * (mode == kModeTurnBack ? -1 : 1);
      const auto a = static_cast<float>(degrees * std::numbers::pi / 180.0);
      const CVect3 old = m_savedCameraOffset;
      m_savedCameraOffset.x = old.x * std::cos(a) + old.z * std::sin(a);
      m_savedCameraOffset.z = old.z * std::cos(a) - old.x * std::sin(a);
      rig.SetCameraOffset(m_savedCameraOffset);
      m_lastCameraMode = mode;
      return;
    }
    case kModeReset:
      m_cameraRotating = false;
      rig.RestoreTargetOffset();
      rig.RestoreCameraOffset();
      m_cameraFresh = true;
      m_lastCameraMode = kModeNone;
      m_savedCameraOffset = rig.GetCameraOffset();
      rig.SetCameraHeight(frameHeight + m_savedCameraOffset.y);
      return;
    default: m_lastCameraMode = kModeNone; return;
  }
}

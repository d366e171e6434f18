// LinkedCameraRig: the camera keys' changes carried out on the linked-camera behaviour.
#include "app/LinkedCameraRig.h"

#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRepere.h"
#include "simulation/behaviours/CBhvCameraLinked.h"

using framework::CVect3;

namespace {

// The value of "which" that selects the XZ smoothing; any other value selects Y.
constexpr int kHorizontal = 0;

// May be null, so callers test the result before using it as a reference frame.
CRepere* HostFrameOf(CBhvCameraLinked& link) { return CRepere::FromNode(link.GetHost()); }

}  // namespace

// Reads the behaviour without a null test, as the methods below do, so PointAt must have been
// given a behaviour first.
CVect3 LinkedCameraRig::GetTargetOffset() { return m_link->targetOffset; }

void LinkedCameraRig::SetTargetOffset(const CVect3& offset) { m_link->targetOffset = offset; }

CVect3 LinkedCameraRig::GetCameraOffset() { return m_link->cameraOffset; }

void LinkedCameraRig::SetCameraOffset(const CVect3& offset) { m_link->cameraOffset = offset; }

// The conditional yields the chosen field itself, not a copy, so the assignment changes just one
// of the two factors.
void LinkedCameraRig::SetTargetSmoothing(int which, float factor) {
  (which == kHorizontal ? m_link->targetSmoothXZ : m_link->targetSmoothY) = factor;
}

void LinkedCameraRig::SetCameraSmoothing(int which, float factor) {
  (which == kHorizontal ? m_link->cameraSmoothXZ : m_link->cameraSmoothY) = factor;
}

void LinkedCameraRig::SetCameraHeight(float height) { m_link->pinnedHeight = height; }

void LinkedCameraRig::RestoreTargetOffset() { m_link->RestoreTargetOffset(); }

void LinkedCameraRig::RestoreCameraOffset() { m_link->RestoreCameraOffset(); }

// The position is relative to the host, so it doesn't change when boat and camera move together.
CVect3 LinkedCameraRig::GetCameraPosition() {
  CVect3 position;
  CCamera* camera = m_link->GetLinkedCamera();
  CRepere* host = HostFrameOf(*m_link);
  if (camera != nullptr && host != nullptr) {
    camera->GetPosition(&position, CRepere::RefTo(host));
  }
  return position;
}

// Writes through the two pointers only when camera and host both exist; otherwise the caller's
// vectors keep what they held.
void LinkedCameraRig::GetCameraAxes(CVect3* direction, CVect3* up) {
  CCamera* camera = m_link->GetLinkedCamera();
  CRepere* host = HostFrameOf(*m_link);
  if (camera != nullptr && host != nullptr) {
    camera->GetAxes(direction, up, CRepere::RefTo(host));
  }
}

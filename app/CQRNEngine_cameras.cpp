// CQRNEngine: the cameras as the engine reaches them: the camera registry for the commands, the
// fly-by camera made current, and the cameras' viewports from the render device's size.
#include "app/CQRNEngine.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/boat/CBateau.h"

namespace {

// Viewports are one hundredth of a pixel smaller than the device.
constexpr float kViewportMargin = 0.01f;

}  // namespace

int CQRNEngine::GetCameraCount() const { return ::GetCameraCount(); }

CommandCameraRigLink* CQRNEngine::GetCameraRig() {
  CBateau* boat = GetPlayerBoat();
  CRepere* frame = boat != nullptr ? CRepere::FromLink(boat->GetFrame()) : nullptr;
  CCamera* camera = ::GetCurrentCamera();
  if (frame == nullptr || camera == nullptr) return nullptr;
  for (CBhv* behaviour = frame->GetFirstBehaviour(); behaviour != nullptr; behaviour = frame->GetNextBehaviour()) {
    auto* link = dynamic_cast<CBhvCameraLinked*>(behaviour);
    if (link != nullptr && link->GetLinkedCamera() == camera) {
      m_cameraRig.PointAt(link);
      return &m_cameraRig;
    }
  }
  return nullptr;
}

int CQRNEngine::GetCurrentCamera() const { return GetCurrentCameraIndex(); }

void CQRNEngine::SetCurrentCamera(int index) { SetCurrentCameraIndex(index); }

bool CQRNEngine::HasCurrentCamera() const { return ::GetCurrentCamera() != nullptr; }

void CQRNEngine::SetCurrentCamera(CNod* camera) {
  if (camera != nullptr && camera->IsKindOf(CCamera::ClassRecord()->classId) != 0) {
    ::SetCurrentCamera(static_cast<CCamera*>(camera));
  }
}

bool CQRNEngine::SetViewportsFromDevice(float x, float y) {
  if (m_device == nullptr) return false;
  ::SetCameraViewports(x, y, static_cast<float>(m_device->GetWidth()) - kViewportMargin,
                       static_cast<float>(m_device->GetHeight()) - kViewportMargin);
  return true;
}

int CQRNEngine::ResetCameraViewports() { return SetViewportsFromDevice(0.0f, 0.0f) ? ::GetCameraCount() : 0; }

void CQRNEngine::SetCameraViewports(float x, float y) { SetViewportsFromDevice(x, y); }

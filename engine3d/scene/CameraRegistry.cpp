// CameraRegistry: the ordered camera registry and the current camera index.
#include "engine3d/scene/CameraRegistry.h"

#include "engine3d/scene/CGMCamera.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjectRegistry.h"

namespace {

// Keeps the cameras in one registry built on first use, and remembers the current one only as an
// integer ordinal beside it. Each lookup of the current camera goes back through the registry, so
// the ordinal is resolved afresh every time and may give null.
CObjectRegistry<CCamera>& Cameras() {
  // Never destroyed: cameras that outlive main still leave it.
  static auto* registry = new CObjectRegistry<CCamera>();
  return *registry;
}

int g_currentCamera = 0;

}  // namespace

bool RegisterCamera(CCamera* camera) { return Cameras().Register(camera); }

bool UnregisterCamera(CCamera* camera) { return Cameras().Unregister(camera); }

void ClearCameraRegistry() { Cameras().Clear(); }

CCamera* GetCameraByIndex(int index) { return Cameras().GetByIndex(index); }

int GetCameraCount() { return static_cast<int>(Cameras().GetCount()); }

bool SetCurrentCamera(CCamera* camera) {
  if (camera == nullptr) {
    return false;
  }
  // A linear search turns the pointer into its ordinal; when nothing matches, the previous index
  // stays in force.
  for (int i = 0; i < GetCameraCount(); ++i) {
    if (GetCameraByIndex(i) == camera) {
      g_currentCamera = i;
      return true;
    }
  }
  return false;
}

int GetCurrentCameraIndex() { return g_currentCamera; }

// Stored without a range check; GetCurrentCamera gives null while the index names no entry.
void SetCurrentCameraIndex(int index) { g_currentCamera = index; }

CCamera* GetCurrentCamera() { return GetCameraByIndex(g_currentCamera); }

void SetCameraViewports(float x, float y, float width, float height) {
  const std::uint32_t cameraClass = CGMCamera::ClassRecord()->classId;
  for (int i = 0; i < GetCameraCount(); ++i) {
    CCamera* camera = GetCameraByIndex(i);
    // The downcast is valid only for this class and its descendants, so other cameras are passed
    // over.
    if (camera->IsKindOf(cameraClass) != 0) {
      static_cast<CGMCamera*>(camera)->SetViewport(x, y, width, height);
    }
  }
}

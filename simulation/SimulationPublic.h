// SimulationPublic: the linked camera behaviour as app/ reaches it while it is not built yet (app/
// holds the boats and the collision manager themselves). This interface is temporary: the change
// that builds the behaviour makes app/ hold its own class and deletes it with its SEAM marks.
#pragma once

#include "framework/math/CVect3.h"
#include "framework/nod/CNod.h"

// The linked-camera behaviour (CBhvCameraLinked) of the current camera on the player boat's frame,
// with that camera's placement relative to the boat frame.
class CameraRigLink {
 public:
  virtual ~CameraRigLink() = default;
  virtual framework::CVect3 GetTargetOffset() = 0;
  virtual void SetTargetOffset(const framework::CVect3& offset) = 0;
  virtual framework::CVect3 GetCameraOffset() = 0;
  virtual void SetCameraOffset(const framework::CVect3& offset) = 0;
  // Smoothing factor 0 or 1 of the target, and of the camera.
  virtual void SetTargetSmoothing(int which, float factor) = 0;
  virtual void SetCameraSmoothing(int which, float factor) = 0;
  virtual void SetCameraHeight(float height) = 0;
  virtual void RestoreTargetOffset() = 0;
  virtual void RestoreCameraOffset() = 0;
  // The camera's position, view direction and up vector in the boat frame.
  virtual framework::CVect3 GetCameraPosition() = 0;
  virtual void GetCameraAxes(framework::CVect3* direction, framework::CVect3* up) = 0;
};

// SimulationPublic: the collision manager and the linked camera behaviour as app/ reaches them
// while they are not built yet (app/ holds the boats themselves). These interfaces are temporary:
// the change that builds them makes app/ hold their own classes and deletes them with their SEAM
// marks.
#pragma once

#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/CNod.h"

// The collision manager (CCollisionManager).
class CollisionManagerLink : public CNod {
 public:
  // One per-object record: the object (borrowed) and the size of its current-contact list.
  struct ContactRecord {
    CNod* object = nullptr;
    int contactCount = 0;
  };

  virtual bool Clear() = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The per-frame collision test.
  virtual void UpdateCollisions() = 0;
  virtual std::vector<ContactRecord> GetContactRecords() = 0;
};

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

// LinkedCameraRig: the camera keys' view of one linked-camera behaviour (CBhvCameraLinked) on the
// player boat's frame.
#pragma once

#include "app/CommandCameraRigLink.h"

class CBhvCameraLinked;

// Borrows the behaviour it is pointed at; the game engine points it anew at every GetCameraRig.
class LinkedCameraRig : public CommandCameraRigLink {
 public:
  // The behaviour and its host frame (the boat's) from now on; null for none.
  void PointAt(CBhvCameraLinked* link) { m_link = link; }

  framework::CVect3 GetTargetOffset() override;
  void SetTargetOffset(const framework::CVect3& offset) override;
  framework::CVect3 GetCameraOffset() override;
  void SetCameraOffset(const framework::CVect3& offset) override;
  void SetTargetSmoothing(int which, float factor) override;
  void SetCameraSmoothing(int which, float factor) override;
  void SetCameraHeight(float height) override;
  void RestoreTargetOffset() override;
  void RestoreCameraOffset() override;
  // The linked camera's place and axes in the host frame; zeros without a camera or host.
  framework::CVect3 GetCameraPosition() override;
  void GetCameraAxes(framework::CVect3* direction, framework::CVect3* up) override;

 private:
  CBhvCameraLinked* m_link = nullptr;
};

// CommandCameraRigLink: what the camera keys of the command manager change on the player boat's
// chase camera: its linked-camera behaviour's offsets, smoothing factors and pinned height, and
// the camera's placement relative to the boat frame.
#pragma once

#include "framework/math/CVect3.h"

// Offsets and placements are in the boat frame's coordinates (metres). The game engine gives the
// rig of the current camera (LinkedCameraRig); tests give doubles.
class CommandCameraRigLink {
 public:
  virtual ~CommandCameraRigLink() = default;
  virtual framework::CVect3 GetTargetOffset() = 0;
  virtual void SetTargetOffset(const framework::CVect3& offset) = 0;
  virtual framework::CVect3 GetCameraOffset() = 0;
  virtual void SetCameraOffset(const framework::CVect3& offset) = 0;
  // Smoothing factor 0 (horizontal) or 1 (height) of the target, and of the camera.
  virtual void SetTargetSmoothing(int which, float factor) = 0;
  virtual void SetCameraSmoothing(int which, float factor) = 0;
  // The camera's world height (0 unpins it).
  virtual void SetCameraHeight(float height) = 0;
  virtual void RestoreTargetOffset() = 0;
  virtual void RestoreCameraOffset() = 0;
  // The camera's position, view direction and up vector in the boat frame.
  virtual framework::CVect3 GetCameraPosition() = 0;
  virtual void GetCameraAxes(framework::CVect3* direction, framework::CVect3* up) = 0;
};

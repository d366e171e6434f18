// CBhvListenerCam: the behaviour that moves the sound engine's 3-D listener with the current
// camera every frame.
#pragma once

#include "framework/objects/CBhv.h"

// Meant for the scene: it accepts as host the class of the current render manager's scene, so
// one made while there is no render manager or no scene accepts no host and never runs.
class CBhvListenerCam : public CBhv {
 public:
  CBhvListenerCam();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The listener takes the current camera's world position, direction and up, each with z
  // negated (the sound engine works in the sound card's left-handed coordinates). 0 without a
  // sound engine or a current camera, else 1.
  int Process() override;
};

// CKeyTrigger: holds while one key or button of any device reads non-zero.
#pragma once

#include "input/CInputTrigger.h"

// A button of the mouse or joystick (or any device input) that must be down.
class CKeyTrigger : public CInputTrigger {
 public:
  CKeyTrigger(CInputDevice* device, int code) : CInputTrigger(device, code) {}
  std::unique_ptr<CInputTrigger> Clone() const override;
  bool IsActive() const override;
  int GetKind() const override { return kTriggerKey; }
};

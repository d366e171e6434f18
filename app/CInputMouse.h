// CInputMouse: the mouse as two samples of movement and buttons, with the cursor position.
#pragma once

#include "app/CInputAxisDevice.h"
#include "platform/input/InputSource.h"

// The mouse keeps the previous and the current sample: movement on X, Y and the wheel (Z) since
// the poll before, and the buttons in the order left, right, middle, side. In relative mode the
// axes 256-258 read the movement; in absolute mode 256 and 257 read the cursor (client pixels).
// Buttons are named "Mouse n" / "Souris n" from 1.
class CInputMouse : public CInputAxisDevice {
 public:
  CInputMouse() = default;

  // Binds the source; the wheel range is [-1, 1], X and Y are left for the caller to set.
  int Create(platform::InputSource* source) override;
  int GetKind() const override { return kInputKindMouse; }
  int Poll() override;
  // 0 unless acquired, not suspended and created: buttons read 0x80 while down, axes as above.
  int GetInput(int code) const override;
  int GetButtonCount() const override { return platform::kMouseButtonCount; }
  // The lowest button down in the current sample, -1 when none.
  int GetFirstDown() override;
  std::string GetInputNameText(int code) const override;

  bool ButtonWentDown(int code) const;
  bool ButtonWentUp(int code) const;
  // X or Y moved in the current sample.
  bool HasMoved() const;
  // A button changed between the samples, or HasMoved.
  bool HasChanged() const;

 private:
  bool IsButton(int code) const { return code >= 0 && code < GetButtonCount(); }
  const platform::MouseSample& Current() const { return m_samples[m_current]; }
  const platform::MouseSample& Previous() const { return m_samples[m_current ^ 1]; }

  platform::MouseSample m_samples[2];
  int m_current = 0;
};

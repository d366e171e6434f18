// CInputMouse: the mouse as two samples of movement and buttons, with the cursor position.
#pragma once

#include "input/CInputAxisDevice.h"
#include "platform/input/InputSource.h"

// The mouse keeps the previous and the current sample: movement on X, Y and the wheel (Z) since
// the poll before, and the buttons in the order left, right, middle, side. In relative mode the
// axes 256-258 read the movement; in absolute mode 256 and 257 read the cursor (client pixels).
// While it reads (created, acquired, not suspended: the game window is active) it holds the
// source's relative pointer, so movement does not stop at the window's edge; it lets go of it
// otherwise and when it goes. Buttons are named "Mouse n" / "Souris n" from 1.
class CInputMouse : public CInputAxisDevice {
 public:
  CInputMouse() = default;
  ~CInputMouse() override;

  // Binds the source; the axis ranges are X [0, window width], Y [0, window height] from the
  // source's window area, and Z [-1, 1].
  int Create(platform::InputSource* source) override;
  int GetKind() const override { return kInputKindMouse; }
  int Poll() override;
  // 0 unless acquired, not suspended and created: buttons read 0x80 while down, axes as above.
  int GetInput(int code) const override;
  // The buttons and the axes 256-258.
  bool HasInput(int code) const override;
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

 protected:
  void OnReadingChanged() override;

 private:
  // X, Y and the wheel.
  static constexpr int kAxisCount = 3;

  bool IsButton(int code) const { return code >= 0 && code < GetButtonCount(); }
  const platform::MouseSample& Current() const { return m_samples[m_current]; }
  const platform::MouseSample& Previous() const { return m_samples[m_current ^ 1]; }

  platform::MouseSample m_samples[2];
  int m_current = 0;
  bool m_holdsPointer = false;  // the source's relative pointer is on for this mouse
};

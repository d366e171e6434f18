// Mouse samples, axes, button edges and names.
#include "input/CInputMouse.h"

#include <cstdio>

// Each poll overwrites the older of two samples and makes it current, so button edges compare the
// last two polls while levels and axes read the newest. A change in whether the mouse may read
// reaches OnReadingChanged, which switches the source's relative pointer. The destructor switches
// it off if still held, so the source must outlive the mouse.
CInputMouse::~CInputMouse() {
  if (m_holdsPointer) m_source->SetRelativeMouse(false);
}

int CInputMouse::Create(platform::InputSource* source) {
  if (source != nullptr) {
    const platform::PointerArea area = source->WindowArea();
    SetAxisRange(1, 0, area.width);
    SetAxisRange(2, 0, area.height);
    SetAxisRange(3, -1, 1);
  }
  return CInputDevice::Create(source);
}

void CInputMouse::OnReadingChanged() {
  const bool hold = CanRead();
  // Comparing with the flag keeps repeated notifications from switching the source again.
  if (hold == m_holdsPointer || m_source == nullptr) return;
  m_holdsPointer = hold;
  m_source->SetRelativeMouse(hold);
}

int CInputMouse::Poll() {
  if (!CanRead()) return -1;
  // The index alternates between 0 and 1. A refused poll returns before this, so both samples and
  // their edges stay as they were.
  m_current ^= 1;
  m_samples[m_current] = m_source->ReadMouse();
  return 0;
}

int CInputMouse::GetInput(int code) const {
  if (!CanRead()) return 0;
  if (code < kInputAxisBase) return IsButton(code) ? Current().buttons[code] : 0;
  const bool relative = GetAxisMode() == 1;
  switch (code - kInputAxisBase) {
    case 0: return relative ? Current().dx : Current().cursorX;
    case 1: return relative ? Current().dy : Current().cursorY;
    // The wheel has no absolute position, so absolute mode reads 0.
    case 2: return relative ? Current().dz : 0;
    default: return 0;
  }
}

bool CInputMouse::HasInput(int code) const {
  return IsButton(code) || (code >= kInputAxisBase && code < kInputAxisBase + kAxisCount);
}

int CInputMouse::GetFirstDown() {
  for (int button = 0; button < GetButtonCount(); ++button) {
    if (Current().buttons[button] != 0) return button;
  }
  return -1;
}

std::string CInputMouse::GetInputNameText(int code) const {
  char name[32];
  // Codes count from 0 and names from 1: code 2 gives "Mouse 3".
  std::snprintf(name, sizeof name, "%s %d", GetLanguage() == 1 ? "Souris" : "Mouse", code + 1);
  return name;
}

bool CInputMouse::ButtonWentDown(int code) const {
  return IsButton(code) && Previous().buttons[code] == 0 && Current().buttons[code] != 0;
}

bool CInputMouse::ButtonWentUp(int code) const {
  return IsButton(code) && Previous().buttons[code] != 0 && Current().buttons[code] == 0;
}

bool CInputMouse::HasMoved() const { return Current().dx != 0 || Current().dy != 0; }

bool CInputMouse::HasChanged() const { return Previous().buttons != Current().buttons || HasMoved(); }

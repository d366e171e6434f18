// CMenuMain: the input step of the top page: keys to the focused item, the mouse in screen units
// with its hit test, the focus moved by the mouse, Tab and the arrows, and Escape.
#include "frontend/CMenuMain.h"

#include <cmath>

#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "input/CInputMouse.h"
#include "platform/input/KeyCodes.h"

namespace {

namespace key = platform::key;

// A movement of the mouse below this (screen units) leaves the focus to the keyboard.
constexpr float kMoveThreshold = 0.001f;
constexpr int kLeftButton = 0;
constexpr int kAbsoluteAxes = 0;
constexpr int kForward = 1;
constexpr int kBackward = -1;
constexpr int kFocused = 1;
constexpr int kPressed = 2;

CInputKeyboard* Keyboard() {
  const CInputManager* input = CInputManager::Instance();
  return input != nullptr ? input->GetKeyboard() : nullptr;
}

CInputMouse* Mouse() {
  const CInputManager* input = CInputManager::Instance();
  return input != nullptr ? input->GetMouse() : nullptr;
}

}  // namespace

void CMenuMain::HandleInput() {
  if (m_openDelay > 0) {
    --m_openDelay;
    return;
  }
  if (m_firstInput) {
    m_firstInput = false;
    for (const NodRef<CMenuItem>& item : m_items) item->OnPageFirstInput();
  }
  if (m_focus == kNoFocus) return;
  CInputKeyboard* keyboard = Keyboard();
  const int pressed = keyboard != nullptr ? keyboard->GetFirstWentDown() : -1;
  if (keyboard != nullptr) HandleKeys(pressed);
  // An item's key may have refocused this page (going back from its only page).
  if (m_focus == kNoFocus) return;
  const Pointer pointer = ReadPointer();
  int focus = m_focus;
  if (pointer.hit != kNoFocus && HandleMouse(pointer)) {
    focus = pointer.hit;
  } else if (pressed == key::kEscape) {
    // Going back refocuses the page that comes up, this one included.
    if (CMenuManager* manager = CMenuManager::Get()) manager->BackMenu();
    return;
  } else if (pressed == key::kTab || pressed == key::kUp || pressed == key::kDown) {
    const bool shift = keyboard->IsDown(key::kLeftShift) || keyboard->IsDown(key::kRightShift);
    const bool up = pressed == key::kUp || (pressed == key::kTab && shift);
    focus = NextFocusable(m_focus, up ? kBackward : kForward);
  }
  if (m_focus == kNoFocus) return;
  CMenuItem& focused = *m_items[static_cast<std::size_t>(m_focus)];
  const bool enterHeld = keyboard != nullptr && keyboard->IsDown(key::kReturn);
  if (pointer.hit == kNoFocus && !enterHeld && focused.GetState() == kPressed) focused.SetState(kFocused);
  if (focus != m_focus) MoveFocus(focus);
}

void CMenuMain::HandleKeys(int pressed) {
  CInputKeyboard& keyboard = *Keyboard();
  CMenuItem& focused = *m_items[static_cast<std::size_t>(m_focus)];
  if (pressed != -1) focused.OnKeyDown(pressed, keyboard.TranslateKey(pressed), keyboard.GetInputNameText(pressed));
  const int repeated = keyboard.GetRepeatKey();
  if (repeated != -1) {
    focused.OnKeyRepeat(repeated, keyboard.TranslateKey(repeated), keyboard.GetInputNameText(repeated));
  }
  const int released = keyboard.GetFirstWentUp();
  if (released != -1) focused.OnKey(released, keyboard.TranslateKey(released), keyboard.GetInputNameText(released));
}

CMenuMain::Pointer CMenuMain::ReadPointer() {
  Pointer pointer;
  CInputMouse* mouse = Mouse();
  CMenuManager* manager = CMenuManager::Get();
  if (mouse == nullptr || manager == nullptr) return pointer;
  const int mode = mouse->GetAxisMode();
  mouse->SetAxisMode(kAbsoluteAxes);
  // The cursor is already in the window's client pixels: nothing to take off for a window.
  pointer.x = static_cast<float>(mouse->GetInput(kInputAxisBase)) / static_cast<float>(frontend::ScreenWidth());
  pointer.y = static_cast<float>(mouse->GetInput(kInputAxisBase + 1)) / static_cast<float>(frontend::ScreenHeight());
  std::array<float, 2>& last = manager->LastPointer();
  pointer.dx = pointer.x - last[0];
  pointer.dy = pointer.y - last[1];
  last = {pointer.x, pointer.y};
  if (manager->GetPointerFlag()) manager->SetSpriteOffset(pointer.x, pointer.y, 0);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i]->HitTest(pointer.x, pointer.y)) {
      pointer.hit = static_cast<int>(i);
      break;
    }
  }
  mouse->SetAxisMode(mode);
  return pointer;
}

bool CMenuMain::HandleMouse(const Pointer& pointer) {
  const CInputMouse& mouse = *Mouse();
  // The item that had the focus when the step began gets the button, not the one under the mouse.
  CMenuItem& focused = *m_items[static_cast<std::size_t>(m_focus)];
  const bool wentDown = mouse.ButtonWentDown(kLeftButton);
  if (wentDown) focused.OnMouseDown(pointer.x, pointer.y, pointer.dx, pointer.dy);
  if (mouse.GetInput(kLeftButton) != 0) focused.OnMouseMove(pointer.x, pointer.y, pointer.dx, pointer.dy);
  if (mouse.ButtonWentUp(kLeftButton)) focused.OnMouseUp(pointer.x, pointer.y, pointer.dx, pointer.dy);
  return std::fabs(pointer.dx) > kMoveThreshold || std::fabs(pointer.dy) > kMoveThreshold || wentDown;
}

int CMenuMain::NextFocusable(int from, int direction) const {
  const auto count = static_cast<int>(m_items.size());
  int at = from;
  for (int step = 0; step < count; ++step) {
    at = (at + direction + count) % count;
    if (m_items[at]->IsVisible() && m_items[at]->IsEnabled()) return at;
  }
  return from;
}

void CMenuMain::MoveFocus(int to) {
  if (m_focus != kNoFocus) m_items[m_focus]->SetState(0);
  m_items[to]->SetState(kFocused);
  m_focus = to;
}

// InputTestSupport: test input: a platform source whose keys, mouse, typed characters, clock and window area the test
// sets and which records the relative pointer's state, and an input manager enumerated over it.
#pragma once

#include <memory>

#include "input/CInputCommand.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "input/CInputMouse.h"
#include "platform/input/InputSource.h"

namespace input_test {

// Key codes the tests press.
namespace keys = platform::key;

class FakeInputSource : public platform::InputSource {
 public:
  void ReadKeys(platform::KeySnapshot& keys) override { keys = m_keys; }
  platform::MouseSample ReadMouse() override {
    platform::MouseSample sample = m_mouse;
    m_mouse.dx = m_mouse.dy = m_mouse.dz = 0;
    return sample;
  }
  int TypedCharacter(int keyCode) const override {
    return keyCode >= 0 && keyCode < platform::kKeyCodeCount ? m_typed[keyCode] : 0;
  }
  double Milliseconds() const override { return m_now; }
  platform::PointerArea WindowArea() const override { return area; }
  void SetRelativeMouse(bool on) override { relative = on; }

  // A press with the character it types (0: none, as for modifiers).
  void Press(int code, int typed = 0) {
    m_keys[code] = 0x80;
    m_typed[code] = static_cast<uint8_t>(typed);
  }
  void Release(int code) { m_keys[code] = 0; }
  void ReleaseAll() { m_keys.fill(0); }
  void Move(int dx, int dy) {
    m_mouse.dx += dx;
    m_mouse.dy += dy;
  }
  void SetButton(int button, bool down) { m_mouse.buttons[button] = down ? 0x80 : 0; }
  // The cursor's place in client pixels, as the next samples report it.
  void SetCursor(int x, int y) {
    m_mouse.cursorX = x;
    m_mouse.cursorY = y;
  }
  void SetTime(double milliseconds) { m_now = milliseconds; }

  // The game window's client area as the source reports it, and the relative pointer's state.
  platform::PointerArea area{640, 480};
  bool relative = false;

 private:
  platform::KeySnapshot m_keys{};
  platform::KeySnapshot m_typed{};
  platform::MouseSample m_mouse;
  double m_now = 0;
};

// An input manager over a fake source, enumerated and activated as the engine does it.
struct InputRig {
  FakeInputSource source;
  std::unique_ptr<CInputManager> manager;

  InputRig() : manager(std::make_unique<CInputManager>(&source)) {
    manager->Enumerate();
    manager->ActivateKeyboard(true, 0);
    manager->ActivateMouse(true, 0);
    manager->GetMouse()->SetAxisMode(1);
  }
  CInputKeyboard& Keyboard() { return *manager->GetKeyboard(); }
  CInputMouse& Mouse() { return *manager->GetMouse(); }
  void Poll() { manager->PollAll(); }

  // The game's key commands, 4096 to 4130, each bound to a key of its own from `firstKey` on, as
  // the key items of the menus find them.
  void PushGameCommands(int firstKey) {
    for (int id = kFirstGameCommand; id <= kLastGameCommand; ++id) {
      auto* command = new CInputCommand(id);
      command->AddKeyTrigger(&Keyboard(), firstKey + (id - kFirstGameCommand), false);
      manager->PushCommand(command);
    }
  }
  static constexpr int kFirstGameCommand = 4096;
  static constexpr int kLastGameCommand = 4130;
};

}  // namespace input_test

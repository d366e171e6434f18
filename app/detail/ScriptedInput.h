// ScriptedInput: an input source whose keys a program presses itself, for runs without a user
// (the headless race): the off-screen window has no input of its own.
#pragma once

#include "platform/input/InputSource.h"

namespace app::detail {

// A press is seen down by the next key read and up by the one after, so a command bound to the
// key fires once. No mouse movement, no typed characters, no window. One thread only.
class ScriptedInput : public platform::InputSource {
 public:
  // The key (a game key code) goes down for the next read; an unknown code is ignored.
  void Press(int keyCode);

  void ReadKeys(platform::KeySnapshot& keys) override;
  platform::MouseSample ReadMouse() override { return {}; }
  int TypedCharacter(int) const override { return 0; }
  double Milliseconds() const override;
  platform::PointerArea WindowArea() const override { return {}; }
  void SetRelativeMouse(bool) override {}

 private:
  platform::KeySnapshot m_pending{};
};

}  // namespace app::detail

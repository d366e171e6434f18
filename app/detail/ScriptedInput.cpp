// ScriptedInput: keys pressed by the program for one read.
#include "app/detail/ScriptedInput.h"

#include "framework/time/GameClock.h"

namespace app::detail {

namespace {
constexpr std::uint8_t kDown = 0x80;
}  // namespace

void ScriptedInput::Press(int keyCode) {
  if (keyCode >= 0 && keyCode < platform::kKeyCodeCount) m_pending[static_cast<std::size_t>(keyCode)] = kDown;
}

void ScriptedInput::ReadKeys(platform::KeySnapshot& keys) {
  keys = m_pending;
  m_pending.fill(0);
}

double ScriptedInput::Milliseconds() const { return static_cast<double>(framework::TheGameClock().GameTime); }

}  // namespace app::detail

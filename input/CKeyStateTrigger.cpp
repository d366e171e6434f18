// Key-state trigger: one key, or the strict comparison of the whole keyboard with a pattern.
#include "input/CKeyStateTrigger.h"

#include "input/CInputKeyboard.h"

namespace {

// Tests a single key or, when strict, compares the keyboard snapshot with a pattern byte by byte:
// 0x80 for a key that must be down, 0 for one that must be up. The constructor starts with every
// key cared about; AddKey and IgnoreKey then edit the arrays IsActive reads.
bool IsKeyCode(int code) { return code >= 0 && code < platform::kKeyCodeCount; }

}  // namespace

CKeyStateTrigger::CKeyStateTrigger(CInputKeyboard* keyboard, int code)
    : CInputTrigger(keyboard, code), m_keyboard(keyboard) {
  m_care.fill(0xFF);
  AddKey(code);
}

std::unique_ptr<CInputTrigger> CKeyStateTrigger::Clone() const {
  return std::make_unique<CKeyStateTrigger>(m_keyboard, GetCode());
}

void CKeyStateTrigger::AddKey(int code) {
  if (IsKeyCode(code)) m_pattern[code] = 0x80;
}

void CKeyStateTrigger::IgnoreKey(int code) {
  if (IsKeyCode(code)) m_care[code] = 0;
}

bool CKeyStateTrigger::IsActive() const {
  if (m_keyboard == nullptr) return false;
  if (!m_strict) return m_keyboard->GetInput(GetCode()) != 0;
  const platform::KeySnapshot& state = m_keyboard->GetState();
  for (int code = 0; code < platform::kKeyCodeCount; ++code) {
    // An ignored key counts as 0 whatever its state.
    const uint8_t cared = m_care[code] != 0 ? state[code] : 0;
    if (cared != m_pattern[code]) return false;
  }
  return true;
}

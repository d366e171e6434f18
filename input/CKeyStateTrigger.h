// CKeyStateTrigger: a keyboard key, or an exact combination of keys when strict.
#pragma once

#include <array>
#include <cstdint>

#include "input/CInputTrigger.h"
#include "platform/input/KeyCodes.h"

class CInputKeyboard;

// Non-strict, the trigger holds while its key is down whatever else is. Strict, the whole
// keyboard must match the pattern: exactly the pattern's keys down and every other key up, except
// the keys taken out of the care mask (IgnoreKey). A modifier binding such as Ctrl+A is a strict
// trigger with both keys in the pattern, so it does not fire while Shift is also down.
class CKeyStateTrigger : public CInputTrigger {
 public:
  CKeyStateTrigger(CInputKeyboard* keyboard, int code);
  // A fresh single-key trigger on the same keyboard and code: combination, ignored keys and the
  // strict flag are not copied.
  std::unique_ptr<CInputTrigger> Clone() const override;
  bool IsActive() const override;
  int GetKind() const override { return kTriggerKeyState; }

  void SetStrict(bool strict) { m_strict = strict; }
  bool IsStrict() const { return m_strict; }
  // Adds a key to the pattern (codes outside 0-255 are ignored).
  void AddKey(int code);
  // Leaves the key out of the strict comparison.
  void IgnoreKey(int code);

 private:
  using KeyBytes = std::array<uint8_t, platform::kKeyCodeCount>;
  CInputKeyboard* m_keyboard;
  KeyBytes m_pattern{};
  KeyBytes m_care{};
  bool m_strict = false;
};

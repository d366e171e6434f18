// Keyboard snapshots, edges, held key, auto-repeat and names.
#include "input/CInputKeyboard.h"

#include "input/KeyNames.h"

namespace {

// Each poll flips between two snapshot buffers, reads the new one, then derives the held key and
// the auto-repeat from it. Edge queries compare the two buffers. The first-pressed and
// first-released results are computed on demand and cached, and a repeat poll fills that cache
// itself.
constexpr uint8_t kDown = 0x80;

bool Down(const platform::KeySnapshot& keys, int code) { return (keys[code] & kDown) != 0; }

bool IsKeyCode(int code) { return code >= 0 && code < platform::kKeyCodeCount; }

}  // namespace

int CInputKeyboard::Poll() {
  if (!CanRead()) return -1;
  m_firstPressed = m_firstReleased = kNotComputed;
  // Flipping before the read overwrites the older buffer and leaves the last one as the previous
  // state; m_current ^ 1 is that previous buffer everywhere.
  m_current ^= 1;
  m_source->ReadKeys(m_states[m_current]);
  // The order matters: the repeat follows the held key just found, and may overwrite the caches
  // reset above.
  UpdateHeldKey();
  UpdateRepeat();
  return 0;
}

void CInputKeyboard::UpdateHeldKey() {
  const platform::KeySnapshot& keys = m_states[m_current];
  m_heldKey = -1;
  // With keys 2, 5 and 6 down, the scan stops at 6, whose group is 4 to 7, and the result is 5.
  for (int code = platform::kKeyCodeCount - 1; code >= 0; --code) {
    if (!Down(keys, code)) continue;
    // The group of four of the highest down key wins; within it the lowest down code.
    for (int low = code & ~3; low <= code; ++low) {
      if (Down(keys, low)) {
        m_heldKey = low;
        return;
      }
    }
  }
}

void CInputKeyboard::UpdateRepeat() {
  if (m_repeatInterval <= 0 || m_heldKey == -1) {
    m_repeatKey = -1;
    return;
  }
  const double now = m_source->Milliseconds();
  // A newly held key only starts the timer. At an interval of 250, a poll exactly 250 ms later
  // reports nothing; the first one beyond that does.
  if (m_heldKey != m_repeatKey) {
    m_repeatStart = now;
    m_repeatKey = m_heldKey;
  } else if (now - m_repeatStart > m_repeatInterval) {
    m_repeatStart = now;
    // Only the cached answers change, so WentDown and WentUp still tell the real edges.
    m_firstPressed = m_firstReleased = m_heldKey;
  }
}

int CInputKeyboard::GetInput(int code) const { return IsCreated() && IsDown(code) ? 1 : 0; }

bool CInputKeyboard::HasInput(int code) const { return IsKeyCode(code); }

std::string CInputKeyboard::GetInputNameText(int code) const { return detail::KeyName(code, GetLanguage()); }

bool CInputKeyboard::IsDown(int code) const { return IsKeyCode(code) && Down(m_states[m_current], code); }

bool CInputKeyboard::WentDown(int code) const {
  return IsKeyCode(code) && !Down(m_states[m_current ^ 1], code) && Down(m_states[m_current], code);
}

bool CInputKeyboard::WentUp(int code) const {
  return IsKeyCode(code) && Down(m_states[m_current ^ 1], code) && !Down(m_states[m_current], code);
}

int CInputKeyboard::FirstChange(bool down) const {
  for (int code = 0; code < platform::kKeyCodeCount; ++code) {
    if (down ? WentDown(code) : WentUp(code)) return code;
  }
  return -1;
}

int CInputKeyboard::GetFirstWentDown() {
  // The marker is -2 because -1 is a valid cached answer meaning no key.
  if (m_firstPressed == kNotComputed) m_firstPressed = FirstChange(true);
  return m_firstPressed;
}

int CInputKeyboard::GetFirstWentUp() {
  if (m_firstReleased == kNotComputed) m_firstReleased = FirstChange(false);
  return m_firstReleased;
}

int CInputKeyboard::TranslateKey(int code) const { return m_source != nullptr ? m_source->TypedCharacter(code) : 0; }

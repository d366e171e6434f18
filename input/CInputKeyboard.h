// CInputKeyboard: the keyboard as two snapshots of 256 key bytes, with edges and auto-repeat.
#pragma once

#include "input/CInputDevice.h"
#include "platform/input/InputSource.h"

// The keyboard keeps the previous and the current snapshot of the 256 key codes (0x80 = down)
// and answers held keys, keys that went down or up between them, the key held longest in code
// order (heldKey) and an auto-repeat: while one key stays held, every repeat interval the poll
// reports it as newly pressed and released, which is how the menus scroll. Key names come in
// English or French.
class CInputKeyboard : public CInputDevice {
 public:
  CInputKeyboard() = default;

  int GetKind() const override { return kInputKindKeyboard; }
  int Poll() override;
  // 1 while the key (0-255) is down; 0 for other codes and before creation.
  int GetInput(int code) const override;
  // The key codes 0-255.
  bool HasInput(int code) const override;
  int GetButtonCount() const override { return platform::kKeyCodeCount; }
  // heldKey of the last poll: the lowest down code of the highest group of four codes that has a
  // key down; -1 when no key is down.
  int GetFirstDown() override { return m_heldKey; }
  std::string GetInputNameText(int code) const override;

  bool IsDown(int code) const;
  bool WentDown(int code) const;
  bool WentUp(int code) const;
  // The lowest code that went down (up) between the two snapshots, or the auto-repeated key on a
  // repeat poll; -1 when none. Cached until the next poll.
  int GetFirstWentDown();
  int GetFirstWentUp();
  // The key the auto-repeat follows while repeating is on: the held key of every poll from its
  // press on (the menus move a slider with it frame by frame); -1 when none or repeating is off.
  int GetRepeatKey() const { return m_repeatKey; }
  // The lowest code that really went up between the two snapshots, whatever the auto-repeat
  // reports; -1 when none.
  int GetFirstReleaseEdge() const { return FirstChange(false); }
  // The character (Windows-1252) the key's last press typed, 0 when it typed none: modifiers,
  // function and cursor keys give 0, so text fields never receive their codes as characters.
  int TranslateKey(int code) const;

  // Auto-repeat interval in milliseconds; 0 switches it off. The menus set 250 while open.
  void SetRepeatInterval(int milliseconds) { m_repeatInterval = milliseconds; }
  int GetRepeatInterval() const { return m_repeatInterval; }
  // The current snapshot (what strict key-state triggers compare).
  const platform::KeySnapshot& GetState() const { return m_states[m_current]; }

 private:
  static constexpr int kNotComputed = -2;

  void UpdateHeldKey();
  void UpdateRepeat();
  int FirstChange(bool down) const;

  int m_repeatInterval = 0;
  platform::KeySnapshot m_states[2]{};
  int m_current = 0;
  int m_heldKey = -1;
  int m_firstPressed = kNotComputed;
  int m_firstReleased = kNotComputed;
  double m_repeatStart = 0;
  int m_repeatKey = -1;
};

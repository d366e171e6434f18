// CMenuItemKey: the key binding item: which key, mouse button or joystick input drives one game
// command, rebound by capturing the next input, and kept in the profile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/CMenuItemOneInfo.h"

class CInputCommand;
class CInputTrigger;

// Two states. The identifier names the command (see CMenuItemKey.cpp); the item binds it only when
// the input manager has it with exactly one trigger, whose copy is the default binding. Without a
// command the item shows kUnknownKey, captures nothing and has no profile record. A click or Enter
// starts a capture in the manager (one at a time): the help line asks for an input and the value
// blinks every 150 ms of game time until the manager's capture ends; the next draw shows the new
// key, here and on the item whose command lost its input to the swap. Key names follow the input
// layer's language. An item without a command (a run without input devices) still takes the
// record that comes next when it is its own, unread, and writes it back as it was, so that such a
// run does not drop the player's binding. Global state: the blink, shared by every key item.
class CMenuItemKey : public CMenuItemOneInfo {
 public:
  static constexpr std::string_view kUnknownKey = "Touche non Reconnue";
  static constexpr std::string_view kListening = "INFO_LISTEN_KEY";
  static constexpr std::string_view kBadInput = " : Boutton non reconnu";
  // Game time (ms) between two blinks of a capture.
  static constexpr int kBlinkPeriod = 150;

  CMenuItemKey(CMenuMain* page, std::string identifier, std::string helpText);
  ~CMenuItemKey() override;

  // The states with the label at the left, then the key's name.
  bool Build(float x, float y, int alignH, int alignV) override;
  // The sprite and label; a capture's end shown; then the key's name unless it blinks out.
  void Draw(CRenderVirtual& device) override;
  // Starts a capture.
  void OnMouseUp(float x, float y, float dx, float dy) override;
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  // After the identifier record, two u32: the first trigger's device kind (0 keyboard, 16
  // joystick, 32 mouse) and its key, button or axis. Loading binds that input (swapping with a
  // command that has it); one that makes no trigger (no such device, or a code it does not have)
  // fails. Without a command: the next record when it is the item's own is held, else nothing is
  // read, and only a held record is written.
  RecordResult LoadFromFile(platform::ByteReader& file) override;
  void SaveToFile(platform::ByteWriter& file) const override;
  // The binding the engine had when the item was made; without a command no record is held.
  void ResetToDefault() override;
  // The key's name in the current language, then the label and help line.
  void ApplyTexts() override;
  std::string GetValueText() const override;
  std::string GetDisplayText() const override;
  int GetKind() const override;

 private:
  // A record's body: device kind and input code.
  struct Binding {
    std::uint32_t kind = 0;
    std::uint32_t code = 0;
  };

  // The command's first trigger's name (the name kept when there is none) laid out.
  void ShowTrigger();
  // Without a command: holds the next record when it is the item's own, else reads nothing.
  void HoldOwnRecord(platform::ByteReader& file);

  std::string m_keyName;
  StateViews m_valueViews;
  CInputCommand* m_command = nullptr;  // the input manager owns it
  std::string m_savedHelp;
  std::unique_ptr<CInputTrigger> m_defaultTrigger;
  std::optional<Binding> m_heldBinding;  // without a command: the record read, written back
};

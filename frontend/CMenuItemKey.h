// CMenuItemKey: the key binding item: which key, mouse button or joystick input drives one game
// command, rebound by capturing the next input, and kept in the profile.
#pragma once

#include <memory>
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
// layer's language. Global state: the blink, shared by every key item.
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
  // command that has it); one that makes no trigger fails.
  RecordResult LoadFromFile(platform::ByteReader& file) override;
  void SaveToFile(platform::ByteWriter& file) const override;
  // The binding the engine had when the item was made.
  void ResetToDefault() override;
  // The key's name in the current language, then the label and help line.
  void ApplyTexts() override;
  std::string GetValueText() const override;
  std::string GetDisplayText() const override;
  int GetKind() const override;

 private:
  // The command's first trigger's name (the name kept when there is none) laid out.
  void ShowTrigger();

  std::string m_keyName;
  StateViews m_valueViews;
  CInputCommand* m_command = nullptr;  // the input manager owns it
  std::string m_savedHelp;
  std::unique_ptr<CInputTrigger> m_defaultTrigger;
};

// CMenuItemCmd: the item that runs a menu command.
#pragma once

#include <string>

#include "frontend/CMenuItemOneInfo.h"

// Three states. Pressed (state 2) by the mouse button or Enter going down; released while pressed
// it runs its command once on its page (a release without a press runs nothing), and goes back to
// state 1 when the command says so.
class CMenuItemCmd : public CMenuItemOneInfo {
 public:
  // commandCode: a menu command 0-17.
  CMenuItemCmd(CMenuMain* page, std::string identifier, int commandCode, std::string helpText);
  ~CMenuItemCmd() override;

  void OnKeyDown(int scanCode, int character, const std::string& keyName) override;
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  void OnMouseDown(float x, float y, float dx, float dy) override;
  void OnMouseUp(float x, float y, float dx, float dy) override;
  int GetCommandCode() const { return m_commandCode; }

 private:
  int m_commandCode;
};

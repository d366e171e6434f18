// CMenuItemHttp: the item that hands a web address to the desktop's opener and ends the game.
#pragma once

#include <string>

#include "frontend/CMenuItemOneInfo.h"

// Three states. Pressed (state 2) by the mouse button or Enter going down, activated by its
// release: "http://" + address goes to the desktop's opener as one argument (no shell), then the
// main window is asked to close and the item goes back to state 1. When nothing could be opened
// (no opener could be started, or the address is not a web address), the game stays in the menus
// and a box says so.
class CMenuItemHttp : public CMenuItemOneInfo {
 public:
  static constexpr std::string_view kScheme = "http://";

  // `address` without its scheme.
  CMenuItemHttp(CMenuMain* page, std::string identifier, std::string address, std::string helpText);
  ~CMenuItemHttp() override;

  void OnKeyDown(int scanCode, int character, const std::string& keyName) override;
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  void OnMouseDown(float x, float y, float dx, float dy) override;
  void OnMouseUp(float x, float y, float dx, float dy) override;
  int GetKind() const override;

 private:
  std::string m_address;
};

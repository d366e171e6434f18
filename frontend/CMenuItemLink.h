// CMenuItemLink: the item that opens another page, or goes back one page when it names none.
#pragma once

#include <string>

#include "frontend/CMenuItemOneInfo.h"

// Activated by a release of the mouse button or of Enter. The page is found by name once the whole
// tree exists; an unknown name shows a box and leaves the link going back.
class CMenuItemLink : public CMenuItemOneInfo {
 public:
  // positionCode 0-7 is the one the page opens under; 8 keeps the manager's.
  CMenuItemLink(CMenuMain* page, std::string identifier, std::string targetName, std::string helpText,
                int positionCode);
  ~CMenuItemLink() override;

  void ResolveLink() override;
  // Enter activates; every key counts as handled.
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  // Opens the page focused on its first item (or goes back one page), then plays state 1's sound.
  void OnMouseUp(float x, float y, float dx, float dy) override;
  int GetKind() const override;

 private:
  std::string m_targetName;
  CMenuMain* m_targetPage = nullptr;  // the manager owns it
  int m_positionCode;
};

// CMenuItemCallList: the item that rebuilds the stack of open pages from a list of page names.
#pragma once

#include <string>
#include <vector>

#include "frontend/CMenuItemOneInfo.h"

// The names are joined by "|"; the pages are found once the whole tree exists, up to the first
// name that names none (which shows a box). Activated by a release of the mouse button or of
// Enter: every page closes, then the listed pages open in order under the manager's position code,
// the last one on top with the focus on its first item.
class CMenuItemCallList : public CMenuItemOneInfo {
 public:
  CMenuItemCallList(CMenuMain* page, std::string identifier, std::string pageNames, std::string helpText);
  ~CMenuItemCallList() override;

  // Also empties the manager's stack of open pages, as the tree is being finished.
  void ResolveLink() override;
  bool OnKey(int scanCode, int character, const std::string& keyName) override;
  void OnMouseUp(float x, float y, float dx, float dy) override;
  int GetKind() const override;

 private:
  std::string m_pageNames;
  std::vector<CMenuMain*> m_pages;  // the manager owns them
};

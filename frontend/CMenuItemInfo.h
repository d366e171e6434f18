// CMenuItemInfo: the page's help line: it shows the help text of the item that has the focus.
#pragma once

#include "frontend/CMenuItem.h"

// One state, no identifier, never focused. Made by the tree builder, it becomes its page's
// help-line item; the other items lay their help texts out through it (SetTexts), so the help
// line takes its look.
class CMenuItemInfo : public CMenuItem {
 public:
  explicit CMenuItemInfo(CMenuMain* page);
  ~CMenuItemInfo() override;

  // Its sprite and label, then the focused item's help view.
  void Draw(CRenderVirtual& device) override;
};

// CMenuItemInfo: the page's help line: it shows the help text of the item that has the focus.
#pragma once

#include "frontend/CMenuItem.h"

// One state, no identifier, never focused. Made by the tree builder, it becomes its page's
// help-line item; the other items lay their help texts out through it (SetTexts), so the help
// line takes its look. The tree also uses it for pictures (the logo, a veil, a frame): an info item
// that a later one replaced as its page's help line draws its picture alone, so that the help line
// is drawn once, over the pictures before it.
class CMenuItemInfo : public CMenuItem {
 public:
  explicit CMenuItemInfo(CMenuMain* page);
  ~CMenuItemInfo() override;

  // Its sprite and label, then, when it is its page's help-line item, the focused item's help view.
  void Draw(CRenderVirtual& device) override;
};

// CMenuItemStatic: the item that repeats the value of another item, or a text the game sets.
#pragma once

#include <string>

#include "frontend/CMenuItemOneInfo.h"

// Three states. Its source is the item the manager's identifier table holds under the static
// item's own identifier; found once the whole tree exists, it then follows every change of the
// source (the source refreshes its sub-items). Its text is shown as it is, right-aligned in the
// value font.
class CMenuItemStatic : public CMenuItemOneInfo {
 public:
  CMenuItemStatic(CMenuMain* page, std::string identifier, std::string helpText);
  ~CMenuItemStatic() override;

  // Finds the source, joins its sub-items and shows its value; a missing source shows a box.
  void ResolveLink() override;
  // The sprite and label, then the value.
  void Draw(CRenderVirtual& device) override;
  // The source's display text laid out again; nothing without a source.
  void RefreshFromSource() override;
  int GetKind() const override;

  // Shows a text without a language lookup.
  void SetValueText(std::string_view text);

 private:
  CMenuItem* m_source = nullptr;  // its page holds it
  StateViews m_valueViews;
};

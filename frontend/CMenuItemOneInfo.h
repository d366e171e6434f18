// CMenuItemOneInfo: the base of the item kinds that carry one help line, shown by the page's
// help-line item while the item has the focus.
#pragma once

#include <string>

#include "frontend/CGestionVue.h"
#include "frontend/CMenuItem.h"

// Two states unless the kind says otherwise. The help text is a text identifier; its view is laid
// out by the page's help-line item with that item's look.
class CMenuItemOneInfo : public CMenuItem {
 public:
  CMenuItemOneInfo(CMenuMain* page, std::string identifier, std::string helpText, int stateCount = 2);
  ~CMenuItemOneInfo() override;

  std::string GetHelpText() const override;
  CGestionVue* GetHelpView() override;
  // The label, then the help line through the page's help-line item, when the page has one.
  void ApplyTexts() override;

 protected:
  void SetHelpText(std::string helpText) { m_helpText = std::move(helpText); }

 private:
  std::string m_helpText;
  CGestionVue m_helpView;
};

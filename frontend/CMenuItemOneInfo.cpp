// CMenuItemOneInfo: the help line and its layout.
#include "frontend/CMenuItemOneInfo.h"

#include "frontend/CMenuMain.h"

// Stores the help text's identifier and the one view its layout goes into, leaving the drawing of
// that view to others.
CMenuItemOneInfo::CMenuItemOneInfo(CMenuMain* page, std::string identifier, std::string helpText, int stateCount)
    : CMenuItem(page, std::move(identifier), stateCount), m_helpText(std::move(helpText)) {}

CMenuItemOneInfo::~CMenuItemOneInfo() = default;

std::string CMenuItemOneInfo::GetHelpText() const { return m_helpText; }

CGestionVue* CMenuItemOneInfo::GetHelpView() { return &m_helpView; }

void CMenuItemOneInfo::ApplyTexts() {
  CMenuItem::ApplyTexts();
  // Called on the help-line item, so its state 0 box and label font shape the text.
  if (CMenuItem* info = GetPage()->GetInfoItem()) info->SetTexts({&m_helpView, 1}, m_helpText);
}

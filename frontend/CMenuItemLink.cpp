// CMenuItemLink: resolution and activation.
#include "frontend/CMenuItemLink.h"

#include "frontend/CMenuManager.h"

// Holds a page name until the menu tree exists, turns it into a page pointer, then uses that
// pointer on activation. ResolveLink has to run before the link can open its page, because
// OnMouseUp takes a null target as a request to go back. OnKey leaves the Enter test to
// ActivateOnEnter.
CMenuItemLink::CMenuItemLink(CMenuMain* page, std::string identifier, std::string targetName, std::string helpText,
                             int positionCode)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)),
      m_targetName(std::move(targetName)),
      m_positionCode(positionCode) {}

CMenuItemLink::~CMenuItemLink() = default;

void CMenuItemLink::ResolveLink() {
  CMenuItemOneInfo::ResolveLink();
  const CMenuManager* manager = CMenuManager::Get();
  m_targetPage = manager != nullptr ? manager->FindMenu(m_targetName) : nullptr;
  // An empty name means going back, so only a name that was given and not found is reported.
  if (m_targetPage == nullptr && !m_targetName.empty()) ShowUnresolvedLink(LinkKind::kPage, m_targetName);
}

bool CMenuItemLink::OnKey(int scanCode, int, const std::string&) { return ActivateOnEnter(scanCode); }

void CMenuItemLink::OnMouseUp(float, float, float, float) {
  if (CMenuManager* manager = CMenuManager::Get()) {
    if (m_targetPage != nullptr) {
      manager->OpenMenu(m_targetPage, m_positionCode, true);
    } else {
      manager->BackMenu();
    }
  }
  // The state is named rather than read from m_state, which the page change above may have
  // altered.
  PlayStateSound(kFocused);
}

int CMenuItemLink::GetKind() const { return kKindLink; }

// CMenuItemCallList: resolution of the page names and the stack rebuilt from them.
#include "frontend/CMenuItemCallList.h"

#include "frontend/CMenuManager.h"
#include "frontend/LanguageText.h"

CMenuItemCallList::CMenuItemCallList(CMenuMain* page, std::string identifier, std::string pageNames,
                                     std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)), m_pageNames(std::move(pageNames)) {}

CMenuItemCallList::~CMenuItemCallList() = default;

void CMenuItemCallList::ResolveLink() {
  CMenuItemOneInfo::ResolveLink();
  // Emptied first, so resolving again does not list the pages twice.
  m_pages.clear();
  CMenuManager* manager = CMenuManager::Get();
  if (manager == nullptr) return;
  manager->ClearMenuStack();
  // Works on a copy because the loop consumes it; m_pageNames stays whole for a later resolution.
  std::string names = m_pageNames;
  while (!names.empty()) {
    const std::string name = frontend::NextToken(names, "|");
    CMenuMain* found = manager->FindMenu(name);
    if (found == nullptr) {
      ShowUnresolvedLink(LinkKind::kPage, name);
      // Pages found so far are kept: "A|X|B" with X unknown leaves only A.
      return;
    }
    m_pages.push_back(found);
  }
}

// Sends a released Enter to OnMouseUp, so key and mouse share one path.
bool CMenuItemCallList::OnKey(int scanCode, int, const std::string&) { return ActivateOnEnter(scanCode); }

void CMenuItemCallList::OnMouseUp(float, float, float, float) {
  CMenuManager* manager = CMenuManager::Get();
  if (manager == nullptr) return;
  manager->CloseMenus();
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    // The last argument is true only for the final page: with two pages, false then true. An empty
    // list just closes everything.
    manager->OpenMenu(m_pages[i], CMenuManager::kKeepPositionCode, i + 1 == m_pages.size());
  }
}

int CMenuItemCallList::GetKind() const { return kKindCallList; }

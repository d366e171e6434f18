// CMenuItemLinked: the choice it steps.
#include "frontend/CMenuItemLinked.h"

#include "frontend/CMenuItemEnum.h"
#include "frontend/CMenuManager.h"

// Turns an identifier into a pointer to a choice item and steps that choice on each mouse release.
// ResolveLink must come first, since a null target makes a release do nothing. The index stays in
// the choice, so nothing here can fall out of step with it.
CMenuItemLinked::CMenuItemLinked(CMenuMain* page, std::string identifier, std::string targetIdentifier,
                                 std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)),
      m_targetIdentifier(std::move(targetIdentifier)) {}

CMenuItemLinked::~CMenuItemLinked() = default;

void CMenuItemLinked::ResolveLink() {
  CMenuItemOneInfo::ResolveLink();
  const CMenuManager* manager = CMenuManager::Get();
  m_target = manager != nullptr ? dynamic_cast<CMenuItemEnum*>(manager->LookupItem(m_targetIdentifier)) : nullptr;
  if (m_target == nullptr && !m_targetIdentifier.empty()) ShowUnresolvedLink(LinkKind::kItem, m_targetIdentifier);
}

void CMenuItemLinked::Draw(CRenderVirtual&) {}

void CMenuItemLinked::OnMouseUp(float, float, float, float) {
  if (m_target == nullptr) return;
  const int next = m_target->GetIndex() + 1;
  // With three values, index 2 gives next = 3, which is not below 3, so 0 is selected.
  m_target->SelectIndex(next < m_target->GetValueCount() ? next : 0);
}

int CMenuItemLinked::GetKind() const { return kKindLinked; }

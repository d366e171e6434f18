// CMenuItemStatic: the source and the value shown.
#include "frontend/CMenuItemStatic.h"

#include "frontend/CMenuManager.h"

// Mirrors another item's display text by joining that item's sub-items. ResolveLink makes the
// connection, and from then on the source's RefreshSubItems leads to RefreshFromSource here.
CMenuItemStatic::CMenuItemStatic(CMenuMain* page, std::string identifier, std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText), kMaxStates) {}

CMenuItemStatic::~CMenuItemStatic() = default;

void CMenuItemStatic::ResolveLink() {
  CMenuItemOneInfo::ResolveLink();
  const CMenuManager* manager = CMenuManager::Get();
  const std::string identifier = GetIdentifier();
  m_source = manager != nullptr ? manager->LookupItem(identifier) : nullptr;
  if (m_source == nullptr) {
    ShowUnresolvedLink(LinkKind::kItem, identifier);
    return;
  }
  m_source->AddSubItem(this);
  // Shows the value the source already has, without waiting for its next change.
  RefreshFromSource();
}

void CMenuItemStatic::Draw(CRenderVirtual& device) {
  CMenuItemOneInfo::Draw(device);
  if (IsBuilt()) m_valueViews[static_cast<std::size_t>(m_state)].Render(device);
}

void CMenuItemStatic::RefreshFromSource() {
  if (m_source != nullptr) SetValueText(m_source->GetDisplayText());
}

int CMenuItemStatic::GetKind() const { return kKindStatic; }

// Passing false skips the language lookup, since a source's display text is not an identifier.
// BuildText also refreshes this item's own sub-items.
void CMenuItemStatic::SetValueText(std::string_view text) { BuildText(m_valueViews, text, false); }

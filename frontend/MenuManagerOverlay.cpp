// MenuManagerOverlay: each operation on the manager.
#include "frontend/MenuManagerOverlay.h"

// Forwards the engine's menu calls to one manager, which the reference taken here keeps alive as
// long as the overlay. The help page is looked up by name on each call, so no page pointer is
// stored.
MenuManagerOverlay::MenuManagerOverlay(CMenuManager& manager) : m_manager(NodRef<CMenuManager>::Retain(&manager)) {}

MenuManagerOverlay::~MenuManagerOverlay() = default;

void MenuManagerOverlay::Build() { m_manager->Build(); }

void MenuManagerOverlay::Update() { m_manager->Update(); }

void MenuManagerOverlay::Render(CRenderVirtual& device) { m_manager->Render(device); }

void MenuManagerOverlay::SetShown(bool shown) { m_manager->SetApplyFlag(shown); }

void MenuManagerOverlay::CloseMenus() { m_manager->CloseMenus(); }

bool MenuManagerOverlay::IsMenuOpen() { return m_manager->GetCurrentPage() != nullptr; }

bool MenuManagerOverlay::IsF1MenuShown() {
  const CMenuMain* current = m_manager->GetCurrentPage();
  // FindMenu can give null too, so without the first test "no page open" would equal "no help
  // page" and answer true.
  return current != nullptr && current == m_manager->FindMenu(kHelpPage);
}

void MenuManagerOverlay::OpenF1Menu() {
  m_manager->OpenMenu(m_manager->FindMenu(kHelpPage), CMenuManager::kKeepPositionCode, true);
}

void MenuManagerOverlay::CloseF1Menu() { m_manager->CloseMenus(); }

void MenuManagerOverlay::RefreshItem(std::string_view page, std::string_view item, int occurrence) {
  const CMenuMain* found = m_manager->FindMenu(page);
  // An unknown page or item is silently ignored.
  if (CMenuItem* shown = found != nullptr ? found->FindItem(item, occurrence) : nullptr) shown->RefreshFromSource();
}

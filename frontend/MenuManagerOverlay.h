// MenuManagerOverlay: the menu manager as the game engine's overlay list and command manager reach
// it (MenuManagerLink), until the engine holds the manager itself.
#pragma once

#include <string_view>

#include "framework/nod/NodRef.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendPublic.h"

// Holds one reference on the manager and forwards to it. Main thread only.
class MenuManagerOverlay : public MenuManagerLink {
 public:
  static constexpr std::string_view kHelpPage = "F1Menu";

  explicit MenuManagerOverlay(CMenuManager& manager);
  ~MenuManagerOverlay() override;

  void Build() override;
  void Update() override;
  void Render(CRenderVirtual& device) override;
  // Menus not shown: the manager's values are not applied to the game.
  void SetShown(bool shown) override;
  void CloseMenus() override;
  bool IsMenuOpen() override;
  bool IsF1MenuShown() override;
  // Opens the help page over the current one, keeping the position code and focusing its first
  // item; nothing when the tree has no help page.
  void OpenF1Menu() override;
  // Closes the menus, as the menu command "resume" does on the help page.
  void CloseF1Menu() override;
  // The item re-reads the value it displays.
  void RefreshItem(std::string_view page, std::string_view item, int occurrence) override;

 private:
  NodRef<CMenuManager> m_manager;
};

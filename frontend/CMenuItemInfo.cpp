// CMenuItemInfo: the help line.
#include "frontend/CMenuItemInfo.h"

#include "frontend/CMenuMain.h"

// Registers itself as its page's help line and, while it holds that role, draws the focused item's
// help view after its own picture.
CMenuItemInfo::CMenuItemInfo(CMenuMain* page) : CMenuItem(page, "") {
  SetEnabled(false);
  page->SetInfoItem(this);
}

CMenuItemInfo::~CMenuItemInfo() = default;

void CMenuItemInfo::Draw(CRenderVirtual& device) {
  CMenuItem::Draw(device);
  if (GetPage()->GetInfoItem() != this) return;
  CMenuItem* focused = GetPage()->GetFocusedItem();
  // Without a focused item or a help view nothing is added.
  if (CGestionVue* help = focused != nullptr ? focused->GetHelpView() : nullptr) help->Render(device);
}

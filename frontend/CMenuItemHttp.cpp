// CMenuItemHttp: pressing and opening the address.
#include "frontend/CMenuItemHttp.h"

#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "platform/shell/Shell.h"

// Opens a web address outside the game when the item is released. Success also asks the engine to
// close and returns the item to its focused state, while failure shows a message and does neither.
CMenuItemHttp::CMenuItemHttp(CMenuMain* page, std::string identifier, std::string address, std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText), kMaxStates), m_address(std::move(address)) {}

CMenuItemHttp::~CMenuItemHttp() = default;

void CMenuItemHttp::OnKeyDown(int scanCode, int, const std::string&) { PressOnEnter(scanCode); }

bool CMenuItemHttp::OnKey(int scanCode, int, const std::string&) { return ActivateOnEnter(scanCode); }

void CMenuItemHttp::OnMouseDown(float, float, float, float) { SetState(kPressed); }

void CMenuItemHttp::OnMouseUp(float, float, float, float) {
  const std::string url = std::string(kScheme) + m_address;
  if (!platform::shell::OpenWebAddress(url)) {
    frontend::ShowMenuMessage(CMenuManager::kCaption, "Adresse \"" + url + "\" non ouverte");
    // Returning here skips the close request and the state change.
    return;
  }
  // Without an engine link there is nothing to ask, but the item still returns to its focused
  // state.
  if (frontend::EngineLink* link = frontend::GetEngineLink()) link->RequestClose();
  SetState(kFocused);
}

int CMenuItemHttp::GetKind() const { return kKindHttp; }

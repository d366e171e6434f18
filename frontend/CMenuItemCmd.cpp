// CMenuItemCmd: pressing and running the command.
#include "frontend/CMenuItemCmd.h"

#include "frontend/CMenuManager.h"

// Runs a numbered menu command on the item's page through the menu manager: a press puts the item
// in its pressed state, and the release that follows runs the command.
CMenuItemCmd::CMenuItemCmd(CMenuMain* page, std::string identifier, int commandCode, std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText), kMaxStates), m_commandCode(commandCode) {}

CMenuItemCmd::~CMenuItemCmd() = default;

void CMenuItemCmd::OnKeyDown(int scanCode, int, const std::string&) { PressOnEnter(scanCode); }

bool CMenuItemCmd::OnKey(int scanCode, int, const std::string&) { return ActivateOnEnter(scanCode); }

void CMenuItemCmd::OnMouseDown(float, float, float, float) { SetState(kPressed); }

void CMenuItemCmd::OnMouseUp(float, float, float, float) {
  if (m_state != kPressed) return;
  CMenuManager* manager = CMenuManager::Get();
  // Without a manager, or when the command answers false, the item stays pressed.
  if (manager != nullptr && manager->RunMenuCommand(m_commandCode, *GetPage())) SetState(kFocused);
}

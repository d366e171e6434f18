// CMenuManager: the frame: the start-up application of every value, the key capture, the current
// page's input, the pages opened by the loading and by Escape, and the drawing of the stack.
#include "frontend/CMenuManager.h"

#include "engine3d/render/CRenderVirtual.h"
#include "engine3d/render/DrawRecorder.h"
#include "frontend/FrontendLinks.h"
#include "frontend/detail/MenuDrawNotes.h"
#include "input/CInputKeyboard.h"
#include "input/CInputManager.h"
#include "network/CDPlayEngine.h"
#include "platform/input/KeyCodes.h"
#include "race/CPartie.h"
#include "race/PlayerBoatLog.h"

namespace {

// Start-up applies every page's values over this part of the loading progress.
constexpr float kStartUpProgress = 0.95f;
constexpr std::uint8_t kMenuBlend = 3;

// The menus apply their values themselves unless a lobby started the game or it is a network
// client (then the session gives the settings).
bool AppliesOwnSettings() {
  const CDPlayEngine* network = TheNetworkEngine();
  return network == nullptr || (!network->IsLobbied() && network->GetSessionRole() != SessionRole::kClient);
}

float Progress() {
  const frontend::EngineLink* link = frontend::GetEngineLink();
  return link != nullptr ? link->GetProgress() : 0.0f;
}

bool EscapeWentDown() {
  const CInputManager* input = CInputManager::Instance();
  const CInputKeyboard* keyboard = input != nullptr ? input->GetKeyboard() : nullptr;
  return keyboard != nullptr && keyboard->WentDown(platform::key::kEscape);
}

}  // namespace

bool CMenuManager::Update() {
  if (AppliesOwnSettings()) {
    if (m_startingUp) ApplyEverythingAtStart();
    CInputManager* input = CInputManager::Instance();
    if (m_capturing && m_captureCommand != nullptr && input != nullptr &&
        input->CaptureTrigger(m_captureCommand, &m_captureResult)) {
      m_capturing = false;
    }
  }
  if (m_current != nullptr && !m_capturing) m_current->HandleInput();
  return true;
}

void CMenuManager::ApplyEverythingAtStart() {
  frontend::EngineLink* link = frontend::GetEngineLink();
  const auto count = static_cast<float>(m_pages.size());
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    m_pages[i]->ApplyAll();
    const float progress = static_cast<float>(i) * kStartUpProgress / count;
    if (link != nullptr) link->SetProgress(progress, progress);
  }
  m_startingUp = false;
  if (link != nullptr) link->ResetProgress();
  ClearMenuStack();
  if (CMenuMain* home = FindMenu(kHomePage)) OpenMenu(home, kKeepPositionCode, true);
}

void CMenuManager::Render(CRenderVirtual& device) {
  const float progress = Progress();
  if (m_current == nullptr) {
    if (m_loading != nullptr && progress > 0.0f && progress < 1.0f) OpenMenu(m_loading, kKeepPositionCode, true);
    if (EscapeWentDown() && m_inGame != nullptr) {
      CPartie* session = frontend::Session();
      if (session == nullptr || !session->TakeEscapeConsumed()) {
        if (session != nullptr) race::LogPlayerBoat(*session, "as the in-race menu opens");
        OpenMenu(m_inGame, kKeepPositionCode, true);
      }
    }
  }
  if (m_current != nullptr && m_current == m_loading && progress == 1.0f) CloseMenus();
  if (m_current != nullptr) DrawStack(device);
}

void CMenuManager::DrawStack(CRenderVirtual& device) {
  // From the top down, the first full-screen page hides everything below it.
  std::size_t base = 0;
  for (std::size_t i = m_stack.size(); i-- > 0;) {
    if (m_stack[i]->IsFullScreen()) {
      base = i;
      break;
    }
  }
  const std::uint8_t blend = device.GetBlendMode();
  device.SetBlendMode(kMenuBlend);
  for (std::size_t i = base; i < m_stack.size(); ++i) m_stack[i]->Render(device);
  if (engine3d::DrawRecorder* recorder = engine3d::GetDrawRecorder()) recorder->Note(frontend::detail::kMenusDrawnNote);
  if (m_pointer) CGestionVue::Render(device);
  device.SetBlendMode(blend);
}

// The main frame's window handlers.
#include "app/CMainFrame.h"

#include "app/CQRNEngine.h"
#include "input/CInputManager.h"
#include "platform/window/ProcessPriority.h"

bool CMainFrame::Create(const std::string& title, int width, int height, std::string* error) {
  m_window = platform::Window::Open(title, width, height, error);
  return m_window != nullptr;
}

int CMainFrame::RunFrame() {
  if (m_closing) return 0;
  if (m_engine != nullptr) m_engine->Run();
  return 1;
}

void CMainFrame::HandleEvent(const platform::WindowEvent& event) {
  switch (event.type) {
    case platform::WindowEventType::Activate: OnActivate(true); break;
    case platform::WindowEventType::Deactivate: OnActivate(false); break;
    case platform::WindowEventType::CloseRequest: OnClose(); break;
    case platform::WindowEventType::MouseMotion: OnSetCursor(); break;
    default: break;
  }
}

void CMainFrame::OnActivate(bool active) {
  platform::SetProcessPriority(active ? platform::ProcessPriority::Raised : platform::ProcessPriority::Normal);
  if (m_engine != nullptr) {
    m_engine->SetWindowInactive(!active);
    CRenderVirtual* device = m_engine->GetRenderDevice();
    const bool windowed = device != nullptr && device->IsWindowed();
    // A device that comes back after a deactivation remakes its textures on next use.
    if (active && device != nullptr) device->ReleaseAllTextures();
    if (windowed && m_window != nullptr) {
      m_window->SetShowState(active ? platform::ShowState::Restored : platform::ShowState::Minimised);
    }
  }
  if (m_input != nullptr) m_input->SetSuspendedAll(!active);
}

void CMainFrame::OnSetCursor() {
  if (m_window == nullptr) return;
  // The device always draws in the window, so "hidden" means hidden over the client area only.
  const bool hide = m_engine != nullptr && m_engine->IsRunning() != 0 && m_engine->GetRenderDevice() != nullptr;
  m_window->SetCursorHiddenOverClient(hide);
}

// FrontendEngineLink: each of the front end's calls on the engine.
#include "app/FrontendEngineLink.h"

#include "app/CQRNEngine.h"
#include "engine3d/render/CRenderVirtual.h"
#include "platform/window/Window.h"

namespace {

// The 2-D views' screen while no device draws.
constexpr int kVirtualWidth = 800;
constexpr int kVirtualHeight = 600;

}  // namespace

// Like the other one-line methods here, this passes the call on unchanged, so its result is
// whatever the engine answers.
CTexRAM* FrontendEngineLink::AcquireTexture(std::string_view name) { return m_engine.AcquireTexture(name); }

std::string FrontendEngineLink::GetBaseFolder() const { return m_engine.GetBaseFolder(); }

// Ends a folder that isn't empty with '/', so a file name can be appended directly: "data" becomes
// "data/", while "data/" stays as it is. An empty folder stays empty, since a lone "/" would name
// the root.
std::string FrontendEngineLink::GetStartFolder() const {
  const std::string folder = m_engine.GetStartFolder();
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string FrontendEngineLink::GetDefaultBaseFolder() const { return m_engine.GetDefaultBaseFolder(); }

// With no box function set the call does nothing.
void FrontendEngineLink::ShowMessageBox(const std::string& caption, const std::string& text) {
  if (m_messageBox) m_messageBox(caption, text);
}

// Asks for the device on each call instead of keeping its size, so the answer follows a device
// that appears, goes or changes size.
int FrontendEngineLink::GetScreenWidth() const {
  const CRenderVirtual* device = m_engine.GetRenderDevice();
  return device != nullptr ? device->GetWidth() : kVirtualWidth;
}

int FrontendEngineLink::GetScreenHeight() const {
  const CRenderVirtual* device = m_engine.GetRenderDevice();
  return device != nullptr ? device->GetHeight() : kVirtualHeight;
}

float FrontendEngineLink::GetProgress() const { return m_engine.GetProgress(); }

void FrontendEngineLink::SetProgress(float value, float limit) { m_engine.SetProgress(value, limit); }

void FrontendEngineLink::ResetProgress() { m_engine.ResetProgress(); }

CPartie* FrontendEngineLink::GetSession() { return m_engine.GetSession(); }

// The engine answers 0 for success, so the comparison turns its code into true for loaded; any
// other code becomes false.
bool FrontendEngineLink::LoadRace() { return m_engine.LoadRace() == 0; }

void FrontendEngineLink::RestartRace(bool deleteSession) { m_engine.RestartRace(deleteSession); }

// Same conversion as LoadRace: engine code 0 becomes true.
bool FrontendEngineLink::StartChampionship() { return m_engine.StartChampionship() == 0; }

CChampionnat* FrontendEngineLink::GetChampionship() { return m_engine.GetChampionship(); }

CContextInfo* FrontendEngineLink::GetContextInfo() { return m_engine.GetContextInfo(); }

void FrontendEngineLink::PlaySound(std::string_view name) { m_engine.PlaySound(name); }

void FrontendEngineLink::ReportRaceFinished() { m_engine.ReportRaceFinished(); }

// Only queues an event, so nothing is torn down while the calling menu code is still running.
void FrontendEngineLink::RequestClose() {
  if (platform::Window* window = m_engine.GetMainWindow()) {
    window->PushEvent({.type = platform::WindowEventType::CloseRequest});
  }
}

void FrontendEngineLink::SetAspectRatio(int count, int index) { m_engine.SetAspectRatio(count, index); }

// Without a command manager the choice is dropped, not kept for later; the same holds for the two
// mouse settings below.
void FrontendEngineLink::SetHelmInput(int choice) {
  if (CCommandManager* commands = m_engine.GetCommandManager()) commands->SetHelmInput(choice);
}

void FrontendEngineLink::SetMouseInvert(bool invert) {
  if (CCommandManager* commands = m_engine.GetCommandManager()) commands->SetMouseInvert(invert);
}

// The command manager takes a pointer, here to this call's own parameter, which is gone once the
// call returns.
void FrontendEngineLink::SetMouseSensitivity(float value) {
  if (CCommandManager* commands = m_engine.GetCommandManager()) commands->SetMouseSensitivity(&value);
}

void FrontendEngineLink::SetMusicVolume(float level) { m_engine.GetCdAudio().SetVolume(level); }

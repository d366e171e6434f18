// FrontendLinks: the installed engine link and its shortcuts.
#include "frontend/FrontendLinks.h"

#include "frontend/Cp1252.h"
#include "frontend/detail/VirtualScreen.h"
#include "platform/log/Log.h"

namespace frontend {
namespace {

constexpr int kVirtualWidth = static_cast<int>(detail::kVirtualWidth);
constexpr int kVirtualHeight = static_cast<int>(detail::kVirtualHeight);

EngineLink* g_link = nullptr;

}  // namespace

// Replaces the pointer without deleting the previous link, so an owner must install null or
// another link before destroying its own.
void InstallEngineLink(EngineLink* link) { g_link = link; }

EngineLink* GetEngineLink() { return g_link; }

CTexRAM* AcquireTexture(std::string_view name) { return g_link != nullptr ? g_link->AcquireTexture(name) : nullptr; }

int ScreenWidth() { return g_link != nullptr ? g_link->GetScreenWidth() : kVirtualWidth; }

int ScreenHeight() { return g_link != nullptr ? g_link->GetScreenHeight() : kVirtualHeight; }

CPartie* Session() { return g_link != nullptr ? g_link->GetSession() : nullptr; }

void PlaySound(std::string_view name) {
  if (g_link != nullptr) g_link->PlaySound(name);
}

void ShowMenuMessage(std::string_view caption, std::string_view text) {
  // Converted once for both the log and the box; the named strings also keep the c_str() pointers
  // valid during the log call.
  const std::string utf8Caption = Utf8FromCp1252(caption);
  const std::string utf8Text = Utf8FromCp1252(text);
  // Logged before the link is checked, so the message is recorded even when no link is installed
  // to show it.
  platform::Log("frontend", "%s: %s", utf8Caption.c_str(), utf8Text.c_str());
  if (g_link != nullptr) g_link->ShowMessageBox(utf8Caption, utf8Text);
}

}  // namespace frontend

// Message boxes through SDL, with the off-screen backend reduced to a log line.
#include "platform/window/MessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/log/Log.h"
#include "platform/window/VideoBackend.h"

namespace platform {

void ShowMessageBox(const std::string& caption, const std::string& text) {
  platform::Log("window", "%s: %s", caption.c_str(), text.c_str());
  if (SelectedVideoBackend() == VideoBackend::Offscreen) return;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) != 0) {
    platform::Log("window", "the box cannot be shown: %s", SDL_GetError());
  }
}

}  // namespace platform

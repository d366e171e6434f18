// SdlDisplaySystem: SDL's displays and desktop, and the system's display layer.
// Process-wide state: the system's display layer (one per library that links this code).
#include "platform/display/SdlDisplaySystem.h"

#include <SDL2/SDL.h>

#include "platform/display/SdlDisplayDevice.h"
#include "platform/log/Log.h"
#include "platform/window/VideoBackend.h"

namespace platform::display {

namespace {

// Brings SDL's video up on demand: the calls that need a display ask VideoReady first, and its
// first outcome holds for the object's lifetime. Devices hands out ids built by IdOf from display
// indexes, and OpenDevice finds a display by building the same ids again. SystemDisplay keeps the
// one shared instance.
constexpr size_t kIndexBytes = 4;
constexpr uint32_t kBitsPerByte = 8;

DeviceId IdOf(int display) {
  DeviceId id{};
  // Display 258 (0x102) gives the bytes 2, 1, 0, 0; the bytes after them stay zero.
  for (size_t i = 0; i < kIndexBytes; ++i) id[i] = static_cast<uint8_t>(static_cast<uint32_t>(display) >> (8 * i));
  return id;
}

}  // namespace

SdlDisplaySystem::~SdlDisplaySystem() {
  // The cursor is freed before the video subsystem it came from is stopped.
  if (m_waitCursor != nullptr) SDL_FreeCursor(m_waitCursor);
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplaySystem::VideoReady() {
  if (m_videoTried) return m_videoStarted;
  // Set before the attempt, so that a failure is remembered too and not tried again.
  m_videoTried = true;
  if (SelectedVideoBackend() == VideoBackend::Offscreen) {
    platform::LogOnce("display", "off-screen video: no display devices");
    return false;
  }
  m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!m_videoStarted) platform::LogOnce("display", "no display devices: %s", SDL_GetError());
  return m_videoStarted;
}

std::vector<DeviceInfo> SdlDisplaySystem::Devices() {
  std::vector<DeviceInfo> devices;
  if (!VideoReady()) return devices;
  const char* driver = SDL_GetCurrentVideoDriver();
  const int count = SDL_GetNumVideoDisplays();
  for (int display = 0; display < count; ++display) {
    const char* name = SDL_GetDisplayName(display);
    devices.push_back({IdOf(display), name != nullptr ? name : "", driver != nullptr ? driver : ""});
  }
  return devices;
}

Result SdlDisplaySystem::OpenDevice(const DeviceId& id, std::unique_ptr<DisplayDevice>* device) {
  if (device == nullptr) return kErrInvalidParams;
  if (!VideoReady()) return kErrInvalidDeviceId;
  const int count = SDL_GetNumVideoDisplays();
  for (int display = 0; display < count; ++display) {
    // Comparing whole ids instead of decoding one means that stray bytes after the index, or an
    // index past the last display, match nothing.
    if (IdOf(display) != id) continue;
    device->reset(new SdlDisplayDevice(display));
    return kOk;
  }
  return kErrInvalidDeviceId;
}

DesktopMode SdlDisplaySystem::Desktop() {
  SDL_DisplayMode mode{};
  // Display 0 stands for the desktop; on failure the caller gets a default-initialised mode.
  if (!VideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h, static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format) * kBitsPerByte)};
}

Result SdlDisplaySystem::ClientSize(WindowHandle window, int32_t* width, int32_t* height) {
  SDL_Window* sdl = VideoReady() ? SDL_GetWindowFromID(static_cast<uint32_t>(window)) : nullptr;
  if (sdl == nullptr) return kErrNoWindow;
  SDL_GetWindowSize(sdl, width, height);
  return kOk;
}

void SdlDisplaySystem::SetWaitCursor() {
  if (!VideoReady()) return;
  // Created once and reused by later calls; the destructor frees it.
  if (m_waitCursor == nullptr) m_waitCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  if (m_waitCursor == nullptr) return;
  m_replacedCursor = SDL_GetCursor();
  SDL_SetCursor(m_waitCursor);
}

void SdlDisplaySystem::RestoreCursor() {
  // Without an earlier SetWaitCursor that got its cursor there is nothing to put back, and the
  // call does nothing.
  if (m_replacedCursor != nullptr) SDL_SetCursor(m_replacedCursor);
}

DisplaySystem& SystemDisplay() {
  // Constructed on the first call, which C++ makes thread-safe, and destroyed at normal exit.
  static SdlDisplaySystem system;
  return system;
}

}  // namespace platform::display

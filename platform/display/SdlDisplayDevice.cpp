// SdlDisplayDevice: SDL display modes, full-screen switches and the surfaces of one display.
#include "platform/display/SdlDisplayDevice.h"

#include <SDL2/SDL.h>

#include "platform/display/GlRenderer3D.h"
#include "platform/display/GlSurface.h"

namespace platform::display {

namespace {

// SetCooperativeLevel records a window and a level; SetDisplayMode and flipping surfaces then
// require the exclusive level. Surfaces on that window share one drawable, obtained through
// WindowDrawable and held here only weakly, so the surfaces decide how long it lives. The window
// is looked up by its id at each use, because its owner may have destroyed it. The place and size
// saved on entering full screen are put back by RestoreDisplayMode, which also runs on a return to
// the normal level and on destruction.
constexpr int kDefaultRefreshHz = 60;
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr uint32_t kBitsPerByte = 8;

// Bits per pixel as a display counts them: a 24-bit colour in 32-bit pixels is 32.
uint32_t BitsPerPixel(uint32_t format) { return SDL_BYTESPERPIXEL(format) * kBitsPerByte; }

DisplayMode ModeOf(const SDL_DisplayMode& sdl) {
  DisplayMode mode;
  mode.width = static_cast<uint32_t>(sdl.w);
  mode.height = static_cast<uint32_t>(sdl.h);
  mode.bitsPerPixel = BitsPerPixel(sdl.format);
  // A 640-pixel-wide mode with 4-byte pixels has a pitch of 2560 bytes; with 2-byte pixels it is
  // 1280.
  mode.pitch = mode.width * SDL_BYTESPERPIXEL(sdl.format);
  int bits = 0;
  uint32_t alphaMask = 0;
  SDL_PixelFormatEnumToMasks(sdl.format, &bits, &mode.redMask, &mode.greenMask, &mode.blueMask, &alphaMask);
  return mode;
}

}  // namespace

SdlDisplayDevice::~SdlDisplayDevice() { RestoreDisplayMode(); }

Result SdlDisplayDevice::EnumerateModes(std::vector<DisplayMode>* modes) {
  if (modes == nullptr) return kErrInvalidParams;
  modes->clear();
  // SDL answers a negative count on failure; the loop then does not run and the caller gets kOk
  // with an empty list.
  const int count = SDL_GetNumDisplayModes(m_display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode sdl{};
    if (SDL_GetDisplayMode(m_display, i, &sdl) == 0) modes->push_back(ModeOf(sdl));
  }
  return kOk;
}

SDL_Window* SdlDisplayDevice::Window() const {
  return m_window != kNoWindow ? SDL_GetWindowFromID(static_cast<uint32_t>(m_window)) : nullptr;
}

Result SdlDisplayDevice::SetCooperativeLevel(WindowHandle window, CooperativeLevel level) {
  // Both refusals come before any change, so a failed call leaves the previous window and level in
  // force.
  if (window != kNoWindow && SDL_GetWindowFromID(static_cast<uint32_t>(window)) == nullptr) return kErrNoWindow;
  if (level == CooperativeLevel::kExclusiveFullScreen && window == kNoWindow) return kErrNoWindow;
  // This must run before m_window changes, because it acts on the window held so far.
  if (level == CooperativeLevel::kNormal) RestoreDisplayMode();
  // The next surface then gets a drawable on the new window, while surfaces already made keep the
  // old drawable alive.
  if (window != m_window) m_windowDrawable.reset();
  m_window = window;
  m_level = level;
  return kOk;
}

Result SdlDisplayDevice::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  SDL_Window* window = Window();
  if (m_level != CooperativeLevel::kExclusiveFullScreen || window == nullptr) return kErrNoExclusiveMode;
  const int count = SDL_GetNumDisplayModes(m_display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode sdl{};
    if (SDL_GetDisplayMode(m_display, i, &sdl) != 0) continue;
    const DisplayMode mode = ModeOf(sdl);
    // All three values must match exactly, and the first match in SDL's order is used. Depth is
    // counted in whole bytes, so a 15-bit format answers to a request for 16.
    if (mode.width != width || mode.height != height || mode.bitsPerPixel != bitsPerPixel) continue;
    if (SDL_SetWindowDisplayMode(window, &sdl) != 0) return kErrUnsupportedMode;
    // Saves the geometry only while windowed. Going from 640x480 to 800x600 in full screen would
    // otherwise record the full-screen size as the one to return to.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
      SDL_GetWindowPosition(window, &m_windowedX, &m_windowedY);
      SDL_GetWindowSize(window, &m_windowedWidth, &m_windowedHeight);
    }
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0 ? kOk : kErrNoExclusiveMode;
  }
  return kErrInvalidMode;
}

Result SdlDisplayDevice::RestoreDisplayMode() {
  SDL_Window* window = Window();
  if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) return kOk;
  SDL_SetWindowFullscreen(window, 0);
  // Without a window manager the window keeps the full-screen size otherwise.
  SDL_SetWindowSize(window, m_windowedWidth, m_windowedHeight);
  SDL_SetWindowPosition(window, m_windowedX, m_windowedY);
  return kOk;
}

Result SdlDisplayDevice::WindowDrawable(std::shared_ptr<GlDrawable>* drawable) {
  *drawable = m_windowDrawable.lock();
  // The lock succeeds as long as some surface still holds the drawable; otherwise a new one is
  // made below.
  if (*drawable) return kOk;
  const Result made = GlDrawable::OnWindow(Window(), drawable);
  // Only a success is remembered, so after a failure the next request tries again.
  if (made == kOk) m_windowDrawable = *drawable;
  return made;
}

Result SdlDisplayDevice::CreateSurface(const SurfaceRequest& request, std::unique_ptr<Surface>* surface) {
  if (surface == nullptr) return kErrInvalidParams;
  std::shared_ptr<GlDrawable> drawable;
  switch (request.kind) {
    case SurfaceKind::kPrimary:
      if (m_window == kNoWindow) {
        surface->reset(new GlSurface(GlSurface::Role::kDesktop, nullptr, false));
        return kOk;
      }
      if (const Result made = WindowDrawable(&drawable); made != kOk) return made;
      surface->reset(new GlSurface(GlSurface::Role::kFront, drawable, false));
      return kOk;
    case SurfaceKind::kFlippingPrimary:
      if (m_level != CooperativeLevel::kExclusiveFullScreen || m_window == kNoWindow) return kErrNoExclusiveMode;
      if (const Result made = WindowDrawable(&drawable); made != kOk) return made;
      surface->reset(new GlSurface(GlSurface::Role::kFront, drawable, true));
      return kOk;
    case SurfaceKind::kOffscreen: return CreateOffscreen(request, surface);
    case SurfaceKind::kDepthBuffer:
      // Refuses depths that DepthFlag maps to 0, and 8 bits in addition.
      if (DepthFlag(request.depthBits) == 0 || request.depthBits == 8) return kErrNoZBuffer;
      surface->reset(new GlSurface(GlSurface::Role::kDepth, nullptr, false));
      return kOk;
  }
  return kErrInvalidParams;
}

Result SdlDisplayDevice::CreateOffscreen(const SurfaceRequest& request, std::unique_ptr<Surface>* surface) {
  // The size is checked in both cases but used only for a hidden drawable; on a cooperative window
  // the surface takes the window's drawable as it is.
  if (request.width <= 0 || request.height <= 0) return kErrInvalidParams;
  std::shared_ptr<GlDrawable> drawable;
  const Result made =
      m_window != kNoWindow ? WindowDrawable(&drawable) : GlDrawable::Hidden(request.width, request.height, &drawable);
  if (made != kOk) return made;
  surface->reset(new GlSurface(GlSurface::Role::kBack, drawable, false));
  return kOk;
}

Result SdlDisplayDevice::WaitForVerticalBlank() {
  SDL_DisplayMode mode{};
  // SDL reports a rate of 0 when it does not know it; the fallback also keeps the division below
  // from dividing by zero.
  const int refresh =
      SDL_GetCurrentDisplayMode(m_display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefreshHz;
  // Integer division rounds down: 60 Hz waits 16 ms, 144 Hz waits 6 ms.
  SDL_Delay(kMillisecondsPerSecond / static_cast<uint32_t>(refresh));
  return kOk;
}

Result SdlDisplayDevice::Open3D(std::unique_ptr<Renderer3D>* renderer) {
  if (renderer == nullptr) return kErrInvalidParams;
  return GlRenderer3D::Open(renderer);
}

}  // namespace platform::display

// SDL window, its OpenGL context and the translation of SDL events into window records.
#include "platform/window/SdlWindow.h"

#include <SDL2/SDL.h>

#include <optional>

namespace platform {
namespace {

// Returns nothing for events that have no window record or that belong to another window. SDL_QUIT
// carries no window id, so it is accepted as it is.
std::optional<WindowEvent> Translate(const SDL_Event& sdl, uint32_t windowId) {
  WindowEvent event;
  switch (sdl.type) {
    case SDL_QUIT: event.type = WindowEventType::CloseRequest; return event;
    case SDL_WINDOWEVENT:
      if (sdl.window.windowID != windowId) return std::nullopt;
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: event.type = WindowEventType::Activate; return event;
        case SDL_WINDOWEVENT_FOCUS_LOST: event.type = WindowEventType::Deactivate; return event;
        // By default SDL also sends SDL_QUIT when the last window is closed, so one click on the
        // close button can produce two CloseRequest records.
        case SDL_WINDOWEVENT_CLOSE: event.type = WindowEventType::CloseRequest; return event;
        case SDL_WINDOWEVENT_EXPOSED: event.type = WindowEventType::Paint; return event;
        default: return std::nullopt;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (sdl.key.windowID != windowId) return std::nullopt;
      event.type = sdl.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
      // The scancode names the key's physical place, independent of the keyboard layout.
      event.scancode = sdl.key.keysym.scancode;
      event.repeat = sdl.key.repeat != 0;
      return event;
    case SDL_MOUSEMOTION:
      if (sdl.motion.windowID != windowId) return std::nullopt;
      event.type = WindowEventType::MouseMotion;
      event.x = sdl.motion.x;
      event.y = sdl.motion.y;
      event.dx = sdl.motion.xrel;
      event.dy = sdl.motion.yrel;
      return event;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (sdl.button.windowID != windowId) return std::nullopt;
      event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseButtonDown : WindowEventType::MouseButtonUp;
      event.button = sdl.button.button;
      event.x = sdl.button.x;
      event.y = sdl.button.y;
      return event;
    default: return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height, std::string* error) {
  auto fail = [error](const char* what) -> std::unique_ptr<SdlWindow> {
    // SDL_GetError() gives the latest message, so the failure paths below call this before their
    // clean-up, whose own SDL calls could replace it.
    if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
  // Context attributes are global to SDL: the reset drops values set earlier, and the new ones
  // must be in place before the window is created, because its pixel format is chosen then.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    auto result = fail("cannot create the window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    auto result = fail("cannot create the OpenGL context");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  // From here the object owns the window, the context and one reference to the video subsystem;
  // each earlier exit has released what it had taken.
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, context));
}

SdlWindow::SdlWindow(SDL_Window* window, void* context) : m_window(window), m_context(context) {}

// Releases in reverse order of Open: the context before its window, then the subsystem reference,
// which SDL counts.
SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(m_context);
  SDL_DestroyWindow(m_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Move(int x, int y) { SDL_SetWindowPosition(m_window, x, y); }

WindowPosition SdlWindow::Position() const {
  WindowPosition position;
  SDL_GetWindowPosition(m_window, &position.x, &position.y);
  return position;
}

void SdlWindow::Resize(int width, int height) {
  // SDL rejects sizes below 1, so Resize(0, -5) asks for 1 x 1.
  SDL_SetWindowSize(m_window, width < 1 ? 1 : width, height < 1 ? 1 : height);
}

WindowSize SdlWindow::ClientSize() const {
  WindowSize size;
  // This is the drawable's size in pixels, the unit OpenGL viewports use.
  SDL_GL_GetDrawableSize(m_window, &size.width, &size.height);
  return size;
}

WindowSize SdlWindow::DesktopSize() const {
  SDL_DisplayMode mode{};
  // A negative index means SDL could not tell the display, and the first one is used. If its mode
  // cannot be read either, the window's own size stands in.
  const int display = SDL_GetWindowDisplayIndex(m_window);
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return ClientSize();
  return {mode.w, mode.h};
}

bool SdlWindow::MakeCurrent() { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(m_window); }

// Empties SDL's queue in one call. Events that Translate turns down are removed as well, so
// nothing else in the process can poll them afterwards.
void SdlWindow::PumpSystemEvents() {
  const uint32_t windowId = SDL_GetWindowID(m_window);
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl) != 0) {
    if (std::optional<WindowEvent> event = Translate(sdl, windowId)) PushEvent(*event);
  }
}

void SdlWindow::ApplyShowState(ShowState state) {
  switch (state) {
    case ShowState::Restored:
      // The window may have been hidden or minimised before: showing undoes the first and
      // restoring the second, so both calls are made.
      SDL_ShowWindow(m_window);
      SDL_RestoreWindow(m_window);
      break;
    case ShowState::Minimised: SDL_MinimizeWindow(m_window); break;
    case ShowState::Hidden: SDL_HideWindow(m_window); break;
  }
}

void SdlWindow::ApplyCursorHidden(bool hidden) {
  // SDL hides its cursor only inside its own windows' client areas, which is exactly the wish.
  SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace platform

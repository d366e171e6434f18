// PlainWindow: the SDL window, its white first paint and its handle.
#include "platform/display/PlainWindow.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include "platform/display/GlDrawable.h"
#include "platform/window/VideoBackend.h"

namespace platform::display {

namespace {

// Paints the new window white through a short-lived context; a window without one stays as the
// window system made it.
void PaintWhite(SDL_Window* window) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return;
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  // The swap brought another buffer to the back; clearing it as well keeps unpainted contents from
  // showing at a later swap.
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_DeleteContext(context);
}

}  // namespace

std::unique_ptr<PlainWindow> PlainWindow::Open(const std::string& title, int x, int y, int width, int height,
                                               std::string* error) {
  // Lets each failing path store its reason, if the caller wants one, and return null in one
  // statement.
  auto fail = [error](const std::string& why) -> std::unique_ptr<PlainWindow> {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  if (SelectedVideoBackend() == VideoBackend::Offscreen) return fail("off-screen video has no windows");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  // SDL chooses the window's pixel format from these attributes when it creates the window, so
  // they must be set before that.
  GlDrawable::SetContextAttributes();
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    // The message is copied before SDL is shut down, since later SDL calls may replace the error
    // text.
    const std::string why = std::string("cannot create the window: ") + SDL_GetError();
    // No PlainWindow exists yet whose destructor would balance the SDL_InitSubSystem above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  PaintWhite(window);
  return std::unique_ptr<PlainWindow>(new PlainWindow(window));
}

PlainWindow::~PlainWindow() {
  // The window goes first, while the video subsystem it belongs to is still running.
  SDL_DestroyWindow(m_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowHandle PlainWindow::Handle() const { return SDL_GetWindowID(m_window); }

std::string PlainWindow::Title() const { return SDL_GetWindowTitle(m_window); }

void PlainWindow::ClientSize(int* width, int* height) const { SDL_GetWindowSize(m_window, width, height); }

}  // namespace platform::display

// GlDrawable: context creation on a given or hidden SDL window.
#include "platform/display/GlDrawable.h"

#include <SDL2/SDL.h>

#include "platform/log/Log.h"

namespace platform::display {

namespace {

// Ties an OpenGL context to an SDL window, which is kept by id and looked up again on each use, so
// a window already destroyed yields null and not a dangling pointer. Both factories end in Make,
// which takes charge of a hidden window even when context creation fails. GL calls meant for a
// drawable need a successful MakeCurrent first.
constexpr int kDepthBits = 16;

}  // namespace

void GlDrawable::SetContextAttributes() {
  // SDL keeps these attributes globally, so values set elsewhere are cleared before ours are
  // applied.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
}

GlDrawable::GlDrawable(SDL_Window* window, bool ownsWindow, void* context)
    : m_windowId(SDL_GetWindowID(window)), m_ownsWindow(ownsWindow), m_context(context) {}

GlDrawable::~GlDrawable() {
  // The context goes while its window still exists; a caller's window is left alone.
  SDL_GL_DeleteContext(m_context);
  if (m_ownsWindow) SDL_DestroyWindow(LiveWindow());
}

SDL_Window* GlDrawable::LiveWindow() const { return SDL_GetWindowFromID(m_windowId); }

Result GlDrawable::Make(SDL_Window* window, bool ownsWindow, std::shared_ptr<GlDrawable>* drawable) {
  SetContextAttributes();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    platform::Log("display", "no OpenGL context on the window: %s", SDL_GetError());
    // No drawable exists yet whose destructor could destroy the hidden window.
    if (ownsWindow) SDL_DestroyWindow(window);
    return kErrInitFailed;
  }
  drawable->reset(new GlDrawable(window, ownsWindow, context));
  return kOk;
}

Result GlDrawable::OnWindow(SDL_Window* window, std::shared_ptr<GlDrawable>* drawable) {
  if (window == nullptr) return kErrNoWindow;
  return Make(window, false, drawable);
}

Result GlDrawable::Hidden(int width, int height, std::shared_ptr<GlDrawable>* drawable) {
  // Needed before the window is made, because SDL chooses the window's pixel format at creation.
  SetContextAttributes();
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    platform::Log("display", "no hidden window for OpenGL: %s", SDL_GetError());
    return kErrInitFailed;
  }
  return Make(window, true, drawable);
}

bool GlDrawable::MakeCurrent() {
  SDL_Window* window = LiveWindow();
  return window != nullptr && SDL_GL_MakeCurrent(window, m_context) == 0;
}

void GlDrawable::Swap() {
  if (SDL_Window* window = LiveWindow()) SDL_GL_SwapWindow(window);
}

void GlDrawable::Size(int* width, int* height) const {
  *width = 0;
  *height = 0;
  if (SDL_Window* window = LiveWindow()) SDL_GL_GetDrawableSize(window, width, height);
}

}  // namespace platform::display

// OSMesa context and memory colour buffer of the off-screen main window.
#include "platform/window/OffscreenWindow.h"
#include "platform/log/Log.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cstdio>

namespace platform {

std::unique_ptr<OffscreenWindow> OffscreenWindow::Open(int width, int height, std::string* error) {
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
  if (context == nullptr) {
    if (error != nullptr) *error = "cannot create an off-screen OpenGL context";
    return nullptr;
  }
  std::unique_ptr<OffscreenWindow> window(new OffscreenWindow(context));
  window->Resize(width, height);
  if (!window->MakeCurrent()) {
    if (error != nullptr) *error = "cannot make the off-screen OpenGL context current";
    return nullptr;
  }
  platform::Log("window", "off-screen video: drawing into memory, %d x %d", width, height);
  return window;
}

OffscreenWindow::OffscreenWindow(osmesa_context* context) : m_context(context) {}

OffscreenWindow::~OffscreenWindow() {
  if (OSMesaGetCurrentContext() == m_context) OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(m_context);
}

void OffscreenWindow::Move(int x, int y) { m_position = {x, y}; }

void OffscreenWindow::Resize(int width, int height) {
  m_size = {std::max(width, 1), std::max(height, 1)};
  m_pixels.assign(static_cast<size_t>(m_size.width) * static_cast<size_t>(m_size.height) * 4, 0);
  // The context draws into the buffer bound here, so a new buffer must be bound at once.
  MakeCurrent();
}

bool OffscreenWindow::MakeCurrent() {
  return OSMesaMakeCurrent(m_context, m_pixels.data(), GL_UNSIGNED_BYTE, m_size.width, m_size.height) == GL_TRUE;
}

void OffscreenWindow::SwapBuffers() {
  // One buffer only: finishing the drawing is what makes the frame complete in memory.
  if (MakeCurrent()) glFinish();
}

}  // namespace platform

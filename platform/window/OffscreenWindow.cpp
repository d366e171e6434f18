// OSMesa context and memory colour buffer of the off-screen main window.
#include "platform/window/OffscreenWindow.h"
#include "platform/log/Log.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Fences came with OpenGL 3.2; an older context may still have them as an extension.
bool HasFences() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  int minor = 0;
  if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
      (major > 3 || (major == 3 && minor >= 2))) {
    return true;
  }
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, "GL_ARB_sync") != nullptr;
}

}  // namespace

struct OffscreenWindow::FenceCalls {
  PFNGLFENCESYNCPROC fenceSync;
  PFNGLDELETESYNCPROC deleteSync;
};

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
  window->FindFenceCalls();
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

void OffscreenWindow::FindFenceCalls() {
  if (!HasFences()) return;
  auto* fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(OSMesaGetProcAddress("glFenceSync"));
  auto* deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(OSMesaGetProcAddress("glDeleteSync"));
  if (fenceSync != nullptr && deleteSync != nullptr) {
    m_fences = std::make_unique<FenceCalls>(FenceCalls{fenceSync, deleteSync});
  }
}

void OffscreenWindow::SubmitDrawing() {
  // Making a fence sends the pending drawing to the rasteriser; nobody waits on it.
  if (m_fences != nullptr) m_fences->deleteSync(m_fences->fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void OffscreenWindow::SwapBuffers() {
  // One buffer only: finishing the drawing is what makes the frame complete in memory.
  if (MakeCurrent()) glFinish();
}

}  // namespace platform

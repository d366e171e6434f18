// CRenderOpenGL: construction, the state caches, frames and depth modes.
#include "engine3d/render/CRenderOpenGL.h"

#include <algorithm>

#include "platform/gl/GlCalls.h"
#include "platform/log/Log.h"
#include "platform/window/Window.h"

// Starts the OpenGL device on a window and keeps the state that drawing relies on. The size is
// settled first, because the viewport and the projection use it; the context is made current next,
// since OpenGL state calls need one; only then is the state set and the device made current. Shade
// and blend modes are cached, so a repeated mode sends nothing, while depth settings are sent on
// each call. Submitting and presenting go to the window and do nothing without one.
CRenderOpenGL::CRenderOpenGL(platform::Window* window, const ScreenConfig& config)
    : CRenderOpenGL(window, config, platform::gl::DefaultGl()) {}

CRenderOpenGL::CRenderOpenGL(platform::Window* window, const ScreenConfig& config, platform::gl::GlCalls& gl)
    : m_window(window), m_gl(gl) {
  PlaceWindow(config);
  // The device always draws with 16 bits per pixel, whatever the configuration says.
  m_colorDepth = 16;
  // Leaving here keeps m_kind unset, which marks the device as not started.
  if (!MakeContextCurrent()) return;
  SetInitialState();
  m_kind = kKindOpenGL;
  BecomeCurrent();
}

CRenderOpenGL::~CRenderOpenGL() = default;

void CRenderOpenGL::PlaceWindow(const ScreenConfig& config) {
  if (m_window == nullptr) return;
  const platform::WindowSize desktop = m_window->DesktopSize();
  // A size outside what the desktop can show would give an unusable window and projection.
  m_width = std::clamp(config.width, kMinWidth, std::max(kMinWidth, desktop.width));
  // The inner max keeps the upper limit from dropping below the lower one, which std::clamp
  // requires: a desktop 200 high gives limits 240 and 240, so the height becomes 240.
  m_height = std::clamp(config.height, kMinHeight, std::max(kMinHeight, desktop.height));
  if (!m_windowed) return;
  // The window system keeps the decorations outside the client area: centring the client area
  // centres the window.
  m_window->Resize(m_width, m_height);
  m_window->Move((desktop.width - m_width) / 2, (desktop.height - m_height) / 2);
  m_window->SetShowState(platform::ShowState::Restored);
}

bool CRenderOpenGL::MakeContextCurrent() {
  if (m_window == nullptr) {
    platform::Log("render", "no window to draw in: the OpenGL device cannot start");
    return false;
  }
  // GetString gives null without a current context, so it is asked only once MakeCurrent has
  // succeeded.
  if (!m_window->MakeCurrent() || m_gl.GetString(GL_VERSION) == nullptr) {
    platform::Log("render", "no usable OpenGL context: the OpenGL device cannot start");
    return false;
  }
  return true;
}

void CRenderOpenGL::SetInitialState() {
  // The context may have been made for another window size.
  m_gl.Viewport(0, 0, m_width, m_height);
  m_gl.Disable(GL_CULL_FACE);
  m_gl.ShadeModel(GL_SMOOTH);
  m_gl.ClearDepth(1.0);
  m_gl.ClearColor(0.0f, 0.0f, 0.0f, 128.0f);
  m_gl.Enable(GL_DEPTH_TEST);
  m_gl.DepthFunc(GL_LESS);
  m_gl.EnableClientState(GL_VERTEX_ARRAY);
  SetBlendMode(0);
  m_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  m_gl.MatrixMode(GL_PROJECTION);
  m_gl.LoadIdentity();
  m_gl.Ortho(0.0, m_width, m_height, 0.0, 0.0, kFarDepth);
  m_gl.ShadeModel(GL_SMOOTH);
}

void CRenderOpenGL::BeginFrame() { m_primitiveCount = 0; }
void CRenderOpenGL::Submit() {
  if (m_window != nullptr) m_window->SubmitDrawing();
}
void CRenderOpenGL::Flush() { m_gl.Flush(); }
void CRenderOpenGL::Finish() { m_gl.Finish(); }

void CRenderOpenGL::Begin2D() {
  m_gl.Disable(GL_DEPTH_TEST);
  Set2DState(1, 0);
}

void CRenderOpenGL::End2D() {
  m_gl.Enable(GL_DEPTH_TEST);
  Set2DState(0, 0);
}

void CRenderOpenGL::ClearDepth() { m_gl.Clear(GL_DEPTH_BUFFER_BIT); }

void CRenderOpenGL::Present() {
  if (m_window != nullptr) m_window->SwapBuffers();
}

bool CRenderOpenGL::SetShadeMode(std::uint8_t mode) {
  if (mode == m_shadeMode) return true;
  m_shadeMode = mode;
  switch (mode) {
    case kShadeFlat:
      m_gl.ShadeModel(GL_FLAT);
      m_gl.Disable(GL_TEXTURE_2D);
      break;
    case kShadeSmooth:
      m_gl.ShadeModel(GL_SMOOTH);
      m_gl.Disable(GL_TEXTURE_2D);
      break;
    case kShadeTextured:
      m_gl.ShadeModel(GL_SMOOTH);
      m_gl.Enable(GL_TEXTURE_2D);
      break;
    // An unknown mode is still remembered, but shading and texturing stay as they were.
    default: break;
  }
  m_gl.PolygonMode(GL_FRONT, GL_FILL);
  return true;
}

bool CRenderOpenGL::SetBlendMode(std::uint8_t mode) {
  if (mode == m_blendMode) return true;
  m_blendMode = mode;
  constexpr std::uint8_t kMaxBlendMode = 3;
  if (mode == 0) {
    m_gl.Disable(GL_BLEND);
  } else if (mode <= kMaxBlendMode) {
    // Modes 1 to 3 differ only in the number remembered; the blend function is set in
    // SetInitialState, not here.
    m_gl.Enable(GL_BLEND);
  }
  return true;
}

bool CRenderOpenGL::Set2DState(std::uint8_t, std::uint8_t) { return true; }

void CRenderOpenGL::SetDepthMode(std::uint8_t lessTest, std::uint8_t enable) {
  // GL_ALWAYS with the test enabled passes every fragment and can still write depth; disabling the
  // test stops depth writes as well.
  m_gl.DepthFunc(lessTest != 0 ? GL_LESS : GL_ALWAYS);
  if (enable != 0) {
    m_gl.Enable(GL_DEPTH_TEST);
  } else {
    m_gl.Disable(GL_DEPTH_TEST);
  }
}

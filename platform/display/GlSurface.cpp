// GlSurface: fills, flips and copies between the buffers of one OpenGL drawable.
#include "platform/display/GlSurface.h"

#include <GL/gl.h>

namespace platform::display {

namespace {

// Fill and Blit check the surface's role, make the drawable's context current and then issue GL
// calls, while Flip leaves the work to the drawable's Swap. A flipping front surface builds a back
// surface over the same drawable, and Blit accepts a back surface as its source only when both
// share one drawable.
constexpr float kChannelScale = 1.0f / 255.0f;

// For 0x00FF8000, a shift of 8 leaves 0x80, so green is 128 / 255, about 0.502.
float Channel(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) * kChannelScale; }

// Copies a rectangle of the back buffer into the front buffer, scaled, in window pixels with the
// origin at the top left; the GL state the copy needs is restored afterwards.
void CopyBackToFront(int windowWidth, int windowHeight, const Rect& to, const Rect& from) {
  glPushAttrib(GL_VIEWPORT_BIT | GL_PIXEL_MODE_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, windowWidth, 0.0, windowHeight, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glViewport(0, 0, windowWidth, windowHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glReadBuffer(GL_BACK);
  glDrawBuffer(GL_FRONT);
  const int fromWidth = from.right - from.left;
  const int fromHeight = from.bottom - from.top;
  // The raster position is the lower left corner of the target, and GL counts rows upwards: with a
  // 480-pixel-high window and to.bottom 300, the copy starts at y 180.
  glRasterPos2i(to.left, windowHeight - to.bottom);
  // A source 320 wide going to a target 640 wide gives a zoom of 2.0. The source must not be
  // empty, or this divides by zero; Blit checks that first.
  glPixelZoom(static_cast<float>(to.right - to.left) / static_cast<float>(fromWidth),
              static_cast<float>(to.bottom - to.top) / static_cast<float>(fromHeight));
  glCopyPixels(from.left, windowHeight - from.bottom, fromWidth, fromHeight, GL_COLOR);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();
  // Drawing to the front buffer is not followed by a swap, so the flush is what sends it on its
  // way.
  glFlush();
}

bool Empty(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

GlSurface::GlSurface(Role role, std::shared_ptr<GlDrawable> drawable, bool flipping)
    : m_role(role), m_drawable(std::move(drawable)) {
  // The back surface is made with flipping false, which ends the recursion.
  if (flipping) m_back = std::make_unique<GlSurface>(Role::kBack, m_drawable, false);
}

Result GlSurface::BackBuffer(Surface** back) {
  if (back == nullptr) return kErrInvalidParams;
  *back = m_back.get();
  return m_back ? kOk : kErrInvalidObject;
}

Result GlSurface::AttachDepthBuffer(Surface& depth) {
  const auto* buffer = dynamic_cast<GlSurface*>(&depth);
  if (buffer == nullptr || buffer->m_role != Role::kDepth || !m_drawable) return kErrInvalidObject;
  return kOk;
}

Result GlSurface::Fill(uint32_t color) {
  if ((m_role != Role::kFront && m_role != Role::kBack) || !m_drawable) return kErrUnsupported;
  if (!m_drawable->MakeCurrent()) return kErrInitFailed;
  glDrawBuffer(m_role == Role::kFront ? GL_FRONT : GL_BACK);
  glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // GlViewport::Clear selects no draw buffer of its own, so the back buffer has to be the selected
  // one again after a front fill.
  glDrawBuffer(GL_BACK);
  if (m_role == Role::kFront) glFlush();
  return kOk;
}

Result GlSurface::Flip() {
  if (!m_back) return kErrNotFlippable;
  m_drawable->Swap();
  return kOk;
}

Result GlSurface::Blit(const Rect& destination, Surface& source, const Rect& sourceRect) {
  const auto* from = dynamic_cast<GlSurface*>(&source);
  if (m_role != Role::kFront || !m_drawable || from == nullptr || from->m_role != Role::kBack ||
      from->m_drawable != m_drawable)
    return kErrInvalidObject;
  if (Empty(destination) || Empty(sourceRect)) return kErrInvalidParams;
  if (!m_drawable->MakeCurrent()) return kErrInitFailed;
  int width = 0;
  int height = 0;
  m_drawable->Size(&width, &height);
  CopyBackToFront(width, height, destination, sourceRect);
  return kOk;
}

}  // namespace platform::display

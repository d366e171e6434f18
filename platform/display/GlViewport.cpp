// GlViewport: clears on the drawable's context.
#include "platform/display/GlViewport.h"

#include <GL/gl.h>

namespace platform::display {

// Limits glClear to one rectangle with the scissor test, then restores the state it changed.
Result GlViewport::Clear(const Rect& rect, bool target, bool depth) {
  if (!target && !depth) return kOk;
  if (!m_drawable->MakeCurrent()) return kErrInitFailed;
  int width = 0;
  int height = 0;
  m_drawable->Size(&width, &height);
  glPushAttrib(GL_SCISSOR_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // GL's origin is at the bottom left: with height 480, a rect whose bottom is 100 starts at y
  // 380.
  glScissor(rect.left, height - rect.bottom, rect.right - rect.left, rect.bottom - rect.top);
  glDepthMask(GL_TRUE);
  glClear((target ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  glPopAttrib();
  return kOk;
}

}  // namespace platform::display

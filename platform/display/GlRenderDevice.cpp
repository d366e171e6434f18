// GlRenderDevice: viewports set and cleared on the drawable's context.
#include "platform/display/GlRenderDevice.h"

#include <GL/gl.h>

#include "platform/display/GlViewport.h"

namespace platform::display {

// Makes viewports bound to its drawable and applies them to that drawable's context, refusing
// those of another drawable.
Result GlRenderDevice::CreateViewport(const ViewportArea& area, std::unique_ptr<Viewport>* viewport) {
  if (viewport == nullptr) return kErrInvalidParams;
  viewport->reset(new GlViewport(m_drawable, area));
  return kOk;
}

Result GlRenderDevice::SetCurrentViewport(Viewport& viewport) {
  const auto* ours = dynamic_cast<GlViewport*>(&viewport);
  if (ours == nullptr || ours->Drawable() != m_drawable) return kErrInvalidObject;
  if (!m_drawable->MakeCurrent()) return kErrInitFailed;
  int width = 0;
  int height = 0;
  m_drawable->Size(&width, &height);
  const ViewportArea& area = ours->Area();
  // OpenGL measures y from the bottom, the area from the top: in a drawable 480 high, y 10 with
  // height 100 becomes 370.
  glViewport(area.x, height - area.y - area.height, area.width, area.height);
  glDepthRange(area.minZ, area.maxZ);
  return kOk;
}

}  // namespace platform::display

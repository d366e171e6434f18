// GlRenderDevice: the OpenGL driver drawing into the back buffer of one drawable.
#pragma once

#include <memory>

#include "platform/display/GlDrawable.h"
#include "platform/display/RenderDevice.h"

namespace platform::display {

class GlRenderDevice final : public RenderDevice {
 public:
  explicit GlRenderDevice(std::shared_ptr<GlDrawable> drawable) : m_drawable(std::move(drawable)) {}

  Result CreateViewport(const ViewportArea& area, std::unique_ptr<Viewport>* viewport) override;
  // Sets the viewport's area and depth range on the context.
  Result SetCurrentViewport(Viewport& viewport) override;

 private:
  std::shared_ptr<GlDrawable> m_drawable;
};

}  // namespace platform::display

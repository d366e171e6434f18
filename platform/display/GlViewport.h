// GlViewport: a viewport of the OpenGL driver: its area, and clears of rectangles of the
// drawable's back buffer.
#pragma once

#include <memory>

#include "platform/display/GlDrawable.h"
#include "platform/display/Viewport.h"

namespace platform::display {

// A viewport's area, and clears of rectangles of the drawable's back buffer, in window pixels with
// the origin at the top left.
class GlViewport final : public Viewport {
 public:
  GlViewport(std::shared_ptr<GlDrawable> drawable, const ViewportArea& area)
      : m_drawable(std::move(drawable)), m_area(area) {}

  const ViewportArea& Area() const { return m_area; }
  const std::shared_ptr<GlDrawable>& Drawable() const { return m_drawable; }
  Result Clear(const Rect& rect, bool target, bool depth) override;

 private:
  std::shared_ptr<GlDrawable> m_drawable;
  ViewportArea m_area;
};

}  // namespace platform::display

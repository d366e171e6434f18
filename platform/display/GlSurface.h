// GlSurface: a surface of the system's display layer: the desktop, or the front or back buffer of
// an OpenGL drawable, or a depth buffer.
#pragma once

#include <memory>

#include "platform/display/GlDrawable.h"
#include "platform/display/Surface.h"

namespace platform::display {

// The front buffer is what the window shows and the back buffer what is drawn; a flipping front
// buffer owns its back buffer. A depth buffer stands for the drawable's own (every drawable has
// one), so attaching it changes nothing. Without a window the primary surface is the desktop,
// which nothing draws into. No display here is palettized, so a palette has nothing to change.
class GlSurface final : public Surface {
 public:
  enum class Role { kDesktop, kFront, kBack, kDepth };

  // `drawable` is null for the desktop and a depth buffer.
  GlSurface(Role role, std::shared_ptr<GlDrawable> drawable, bool flipping);

  Role SurfaceRole() const { return m_role; }
  const std::shared_ptr<GlDrawable>& Drawable() const { return m_drawable; }

  Result BackBuffer(Surface** back) override;
  Result AttachDepthBuffer(Surface& depth) override;
  Result ClipToWindow(WindowHandle) override { return kOk; }
  Result SetPalette(const Palette&) override { return kOk; }
  Result Fill(uint32_t color) override;
  Result Flip() override;
  Result Restore() override { return kOk; }
  Result Blit(const Rect& destination, Surface& source, const Rect& sourceRect) override;

 private:
  Role m_role;
  std::shared_ptr<GlDrawable> m_drawable;
  std::unique_ptr<GlSurface> m_back;  // of a flipping front buffer
};

}  // namespace platform::display

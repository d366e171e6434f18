// CMyDDraw: activation and deactivation, the surfaces of either screen kind with the grey
// palette, clearing, presenting and the vertical blank.
#include "display_config/tessaly/CMyDDraw.h"

#include <algorithm>

namespace display_config {

using platform::display::CooperativeLevel;
using platform::display::SurfaceKind;
using platform::display::SurfaceRequest;

namespace {

constexpr uint32_t kPaletteDepth = 8;
// The grey palette: entry i has red, green and blue all 4 x i modulo 256 (a ramp of 64 greys
// repeated four times).
constexpr uint32_t kGreyStep = 4;
// On an 8-bit screen this is palette entry 0, whose grey is 4 x 0, black.
constexpr uint32_t kClearColor = 0;

}  // namespace

bool CMyDDraw::Activate() {
  if (!HaveModes()) return false;
  // HaveModes also succeeds with an empty table; the mode is then kNone and full screen has
  // nothing to set. Windowed activation does not need a current mode.
  if (m_fullScreen && m_currentMode >= m_modes.size()) return false;
  const CooperativeLevel level = m_fullScreen ? CooperativeLevel::kExclusiveFullScreen : CooperativeLevel::kNormal;
  // DirectDraw wants the exclusive level before a display mode change, and a level before surfaces
  // are created, so this call precedes both.
  if (!Check(m_device->SetCooperativeLevel(m_window, level))) return false;
  uint32_t depth = 0;
  if (m_fullScreen) {
    const DDrawMode& mode = m_modes[m_currentMode];
    if (!Check(m_device->SetDisplayMode(mode.width, mode.height, mode.bitsPerPixel))) return false;
    depth = mode.bitsPerPixel;
  } else {
    depth = static_cast<uint32_t>(m_system.Desktop().bitsPerPixel);
  }
  // Has to be set before the surfaces are made: SetGreyPalette and CMyD3d's windowed creation both
  // read it.
  m_palettized = depth == kPaletteDepth;
  return m_fullScreen ? CreateFullScreenSurfaces() : CreateWindowedSurfaces();
}

bool CMyDDraw::Deactivate() {
  if (!m_primary) return false;
  // Windowed activation did not change the display mode, so releasing the surfaces is all there is
  // to undo.
  if (!m_fullScreen) {
    ReleaseWindowedSurfaces();
    return true;
  }
  // Done while the surfaces still exist. A failure here leaves them in place, so the call can be
  // repeated.
  if (!Check(m_device->FlipToDesktop())) return false;
  ReleaseFullScreenSurfaces();
  if (!Check(m_device->SetCooperativeLevel(m_window, CooperativeLevel::kNormal))) return false;
  return Check(m_device->RestoreDisplayMode());
}

bool CMyDDraw::CreatePrimary(const SurfaceRequest& request, std::string_view unit, const Where& where) {
  // Received in a local first, so a failed call leaves m_primary as it was.
  std::unique_ptr<platform::display::Surface> primary;
  if (!Record(m_device->CreateSurface(request, &primary), unit, where)) return false;
  m_primary = std::move(primary);
  return true;
}

bool CMyDDraw::TakeFlippingBack(std::string_view unit, const Where& where) {
  platform::display::Surface* back = nullptr;
  if (!Record(m_primary->BackBuffer(&back), unit, where)) return false;
  // Borrowed from the flipping primary, which owns it; the pointer is valid just as long as
  // m_primary lives.
  m_back = back;
  return true;
}

bool CMyDDraw::CreateOffscreenBack(const SurfaceRequest& request, std::string_view unit, const Where& where) {
  std::unique_ptr<platform::display::Surface> back;
  if (!Record(m_device->CreateSurface(request, &back), unit, where)) return false;
  m_offscreenBack = std::move(back);
  // The member above owns the surface. Clearing, presenting and the 3-D unit reach it through
  // m_back, the same way as a flipping back buffer.
  m_back = m_offscreenBack.get();
  return true;
}

bool CMyDDraw::SetGreyPalette(std::string_view unit, const Where& where) {
  // Other depths need no palette and report success, so the creation chains continue.
  if (!m_palettized) return true;
  platform::display::Palette palette;
  for (uint32_t i = 0; i < palette.size(); ++i) {
    // The cast does the wrapping: entry 63 is 252, entry 64 is 256 and becomes 0, entry 255 is
    // 1020 and becomes 252.
    const auto grey = static_cast<uint8_t>(kGreyStep * i);
    palette[i] = {grey, grey, grey, 0};
  }
  return Record(m_primary->SetPalette(palette), unit, where);
}

bool CMyDDraw::CreateFullScreenSurfaces() {
  return CreatePrimary({SurfaceKind::kFlippingPrimary}, kUnit) && TakeFlippingBack(kUnit) && SetGreyPalette(kUnit);
}

bool CMyDDraw::CreateWindowedSurfaces() {
  const SurfaceRequest back{SurfaceKind::kOffscreen, static_cast<int32_t>(m_windowWidth),
                            static_cast<int32_t>(m_windowHeight)};
  // The primary has to come first, since both the clipping and the palette are applied to it.
  return CreatePrimary({SurfaceKind::kPrimary}, kUnit) && CreateOffscreenBack(back, kUnit) &&
         Check(m_primary->ClipToWindow(m_window)) && SetGreyPalette(kUnit);
}

void CMyDDraw::ReleaseFullScreenSurfaces() {
  // Cleared before the primary goes, because the back surface it points to goes with it.
  m_back = nullptr;
  m_primary.reset();
}

void CMyDDraw::ReleaseWindowedSurfaces() {
  m_back = nullptr;
  m_offscreenBack.reset();
  m_primary.reset();
}

void CMyDDraw::ReleaseSurfaces() {
  // Relies on the kind being unchanged since activation. The calls are virtual, so CMyD3d drops
  // its 3-D objects before the surfaces.
  if (m_fullScreen)
    ReleaseFullScreenSurfaces();
  else
    ReleaseWindowedSurfaces();
}

bool CMyDDraw::ClearBack() { return m_back != nullptr && Check(m_back->Fill(kClearColor)); }

bool CMyDDraw::Flip(bool stretch) {
  if (!m_primary) return false;
  if (!m_fullScreen) return PresentWindowed(stretch);
  // Repeats without a pause, and just for a flip that is still drawing; each attempt passes
  // through the log. Success, a lost surface or another error leaves the loop.
  for (;;) {
    const Result flipped = m_primary->Flip();
    Check(flipped);
    // A restored surface has lost this frame; the next one shows again.
    if (flipped == platform::display::kErrSurfaceLost) return Check(m_primary->Restore());
    if (flipped != platform::display::kErrWasStillDrawing) return flipped == platform::com::kOk;
  }
}

bool CMyDDraw::PresentWindowed(bool stretch) {
  if (m_back == nullptr) return false;
  const platform::display::Rect source{0, 0, static_cast<int32_t>(m_windowWidth) - 1,
                                       static_cast<int32_t>(m_windowHeight) - 1};
  platform::display::Rect destination = source;
  if (stretch) {
    int32_t width = 0;
    int32_t height = 0;
    // Compared directly rather than through Check, so a failure here returns false without a log
    // line from this unit.
    if (m_system.ClientSize(m_window, &width, &height) != platform::com::kOk) return false;
    destination = {0, 0, width, height};
    // The width is cut first and the height then follows the cut width. A client area of 1000 x
    // 600 gives min(1000, 800) = 800 and min(600, 600) = 600; one of 400 x 600 gives 400 and
    // min(600, 300) = 300.
    destination.right = std::min(destination.right, destination.bottom * 4 / 3);
    destination.bottom = std::min(destination.bottom, destination.right * 3 / 4);
  }
  return Check(m_primary->Blit(destination, *m_back, source));
}

bool CMyDDraw::WaitForVerticalBlank(uint32_t count) {
  // Zero succeeds even without an open device, as it is tested first.
  if (count == 0) return true;
  if (!m_device) return false;
  // The first failed wait ends the call, and the remaining blanks are not waited for.
  for (uint32_t i = 0; i < count; ++i)
    if (!Check(m_device->WaitForVerticalBlank())) return false;
  return true;
}

}  // namespace display_config

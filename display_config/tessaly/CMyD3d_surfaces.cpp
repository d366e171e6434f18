// CMyD3d: activation on a window, the 3-D surfaces of either screen kind with the Z buffer, the
// 3-D device and its viewport, the windowed probe and the viewport clear.
#include "display_config/tessaly/CMyD3d.h"

namespace display_config {

using platform::display::SurfaceKind;
using platform::display::SurfaceMemory;
using platform::display::SurfaceRequest;

namespace {

// CreateZBuffer takes the first match, so ascending order is what makes it choose the smallest
// depth.
constexpr uint32_t kZDepthsSmallestFirst[] = {8, 16, 24, 32};

}  // namespace

bool CMyD3d::ActivateWindow(WindowHandle window) {
  if (window != kKeepWindow) SetWindow(window);
  // Read once here and kept: CreateZBuffer and ClearViewport go by this member, so selecting or
  // clearing the option later has no effect until the next call.
  m_zBufferWanted = OptionSelected(kZBufferingOption);
  // Surfaces are made for the current driver: a device that offers none cannot be activated.
  if (CurrentDriverRecord() == nullptr) return false;
  // The base class sets cooperative level and display mode, then comes back through the virtual
  // Create...Surfaces methods below.
  return Activate();
}

bool CMyD3d::CurrentIsHardware() const {
  const D3dDriver* driver = CurrentDriverRecord();
  return driver != nullptr && driver->hardware != 0;
}

SurfaceMemory CMyD3d::Memory(bool hardware) const { return hardware ? SurfaceMemory::kVideo : SurfaceMemory::kSystem; }

bool CMyD3d::CreateFullScreenSurfaces() {
  const SurfaceRequest primary{SurfaceKind::kFlippingPrimary, 0, 0, true, Memory(CurrentIsHardware())};
  // The order is fixed by what each step uses: the back surface comes from the primary, the
  // palette goes on the primary, the Z buffer and the 3-D device need the back surface, and the
  // viewport comes from the device. The first failure ends the chain.
  return CreatePrimary(primary, kUnit) && TakeFlippingBack(kUnit) && SetGreyPalette(kUnit) && CreateZBuffer() &&
         CreateDevice3D() && CreateViewport();
}

bool CMyD3d::CreateWindowedSurfaces() {
  const bool hardware = CurrentIsHardware();
  // A software driver skips this test and draws into system memory whatever the desktop mode is.
  if (hardware && !IsVideoModeAccelerated(m_currentDriver)) return false;
  const SurfaceRequest back{SurfaceKind::kOffscreen, static_cast<int32_t>(DrawingWidth()),
                            static_cast<int32_t>(DrawingHeight()), true, Memory(hardware)};
  if (!CreatePrimary({SurfaceKind::kPrimary}, kUnit) || !CreateOffscreenBack(back, kUnit) ||
      !Check(Primary()->ClipToWindow(Window())) || !SetGreyPalette(kUnit) || !CreateZBuffer())
    return false;
  // An 8-bit desktop draws no 3-D in a window.
  if (Palettized()) return true;
  return CreateDevice3D() && CreateViewport();
}

bool CMyD3d::CreateZBuffer() {
  // Not wanting a Z buffer counts as success, so that the creation chain goes on.
  if (!m_zBufferWanted) return true;
  // Needs a current driver, since the record is used without a null test; ActivateWindow returns
  // before this point when there is none.
  const uint32_t depths = CurrentDriverRecord()->activeDesc->zBufferDepths;
  uint32_t bits = 0;
  // A driver offering 16 and 32 bits gets 16: 8 is not in its mask, 16 is, and the loop stops
  // there.
  for (const uint32_t candidate : kZDepthsSmallestFirst) {
    if ((depths & platform::display::DepthFlag(candidate)) != 0) {
      bits = candidate;
      break;
    }
  }
  // A wanted Z buffer that the driver cannot provide fails the whole activation; there is no
  // fallback to drawing without one.
  if (bits == 0) return false;
  const SurfaceRequest request{SurfaceKind::kDepthBuffer,
                               static_cast<int32_t>(DrawingWidth()),
                               static_cast<int32_t>(DrawingHeight()),
                               false,
                               Memory(CurrentIsHardware()),
                               bits};
  std::unique_ptr<platform::display::Surface> zBuffer;
  if (!Check(DisplayDevice()->CreateSurface(request, &zBuffer))) return false;
  // Stored before it is attached, so that the member owns it and Release3D frees it even when
  // attaching fails.
  m_zBuffer = std::move(zBuffer);
  return Check(Back()->AttachDepthBuffer(*m_zBuffer));
}

bool CMyD3d::CreateDevice3D() {
  std::unique_ptr<platform::display::RenderDevice> device;
  if (!Check(m_renderer->CreateRenderDevice(CurrentDriverRecord()->guid, *Back(), &device))) return false;
  m_device3D = std::move(device);
  return true;
}

bool CMyD3d::CreateViewport() {
  const auto width = static_cast<int32_t>(DrawingWidth());
  const auto height = static_cast<int32_t>(DrawingHeight());
  // Covers the whole drawing area, given once in integers and once in floats: at 800 x 600 that is
  // 800, 600 and 800.0, 600.0, followed by the range 0 to 1.
  const platform::display::ViewportArea area{
      0, 0, width, height, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
  std::unique_ptr<platform::display::Viewport> viewport;
  if (!Check(m_device3D->CreateViewport(area, &viewport))) return false;
  m_viewport = std::move(viewport);
  return Check(m_device3D->SetCurrentViewport(*m_viewport));
}

// Undoes creation in reverse: the viewport came from the device, and the device was made on the
// back surface the Z buffer is attached to. Pointers that are already null are fine, so this also
// suits a partly finished activation.
void CMyD3d::Release3D() {
  m_viewport.reset();
  m_device3D.reset();
  m_zBuffer.reset();
}

void CMyD3d::ReleaseFullScreenSurfaces() {
  // The 3-D objects go first because they were built on the back surface, which the base class
  // call gives up.
  Release3D();
  CMyDDraw::ReleaseFullScreenSurfaces();
}

void CMyD3d::ReleaseWindowedSurfaces() {
  Release3D();
  CMyDDraw::ReleaseWindowedSurfaces();
}

bool CMyD3d::IsVideoModeAccelerated(uint8_t driver) const {
  const D3dDriver* record = Driver(driver);
  if (record == nullptr || record->hardware == 0 || ModeCount() == 0) return false;
  const platform::display::DesktopMode desktop = System().Desktop();
  const uint32_t depth = platform::display::DepthFlag(static_cast<uint32_t>(desktop.bitsPerPixel));
  // A window is drawn at the desktop's depth, so that depth must be among the driver's: a 16-bit
  // desktop with a driver for 24 and 32 bits gives false.
  if ((record->activeDesc->renderDepths & depth) == 0) return false;
  for (uint8_t i = 0; i < ModeCount(); ++i) {
    const DDrawMode* mode = Mode(i);
    // Size alone is compared; a listed mode of the same size but another depth still matches.
    if (static_cast<int32_t>(mode->width) == desktop.width && static_cast<int32_t>(mode->height) == desktop.height)
      return true;
  }
  return false;
}

bool CMyD3d::WindowedSupported() {
  platform::display::DisplayDevice* device = DisplayDevice();
  if (device == nullptr) return false;
  // This replaces the cooperative level the device held before the call, and it is not put back
  // afterwards.
  if (!Check(device->SetCooperativeLevel(platform::display::kNoWindow, platform::display::CooperativeLevel::kNormal)))
    return false;
  bool anyHardware = false;
  // One hardware driver anywhere in the table puts the probe in video memory, even when the
  // current driver is a software one.
  for (const D3dDriver& driver : m_drivers) anyHardware = anyHardware || driver.hardware != 0;
  // Both surfaces are local and are released on return; the unit's own primary and back surfaces
  // are not touched.
  std::unique_ptr<platform::display::Surface> primary;
  std::unique_ptr<platform::display::Surface> probe;
  const SurfaceRequest probeRequest{SurfaceKind::kOffscreen, kProbeSide, kProbeSide, true, Memory(anyHardware)};
  return Check(device->CreateSurface({SurfaceKind::kPrimary}, &primary)) &&
         Check(device->CreateSurface(probeRequest, &probe));
}

bool CMyD3d::ClearViewport(bool target) {
  // There is no viewport before activation, nor after a windowed activation on an 8-bit desktop.
  if (!m_viewport) return false;
  const platform::display::Rect rect{0, 0, static_cast<int32_t>(DrawingWidth()), static_cast<int32_t>(DrawingHeight())};
  return Check(m_viewport->Clear(rect, target, m_zBufferWanted));
}

}  // namespace display_config

// GlRenderer3D: the OpenGL driver's description, read from a hidden context, and its devices.
#include "platform/display/GlRenderer3D.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include "platform/display/GlDrawable.h"
#include "platform/display/GlRenderDevice.h"
#include "platform/display/GlSurface.h"

namespace platform::display {

// "OpenGL renderer" in ASCII, padded with zeros.
const DeviceId GlRenderer3D::kDriverId{'O', 'p', 'e', 'n', 'G', 'L', ' ', 'r', 'e', 'n', 'd', 'e', 'r', 'e', 'r', 0};

namespace {

// Describes the OpenGL driver and makes render devices for it. Open makes a small hidden context
// current, because GL answers queries only for a current context, and stores the description; the
// probe is gone once Open returns. EnumerateDrivers hands out that stored copy, whose id is the
// one CreateRenderDevice accepts.
constexpr int kProbeSize = 16;

std::string GlText(GLenum name) {
  // glGetString answers null on an error, which a std::string must not be built from.
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "";
}

// A buffer also serves the smaller depths: 24 bits give kDepth16 | kDepth24, and fewer than 16
// give 0.
uint32_t ZBufferDepths(int depthBits) {
  uint32_t depths = 0;
  for (const uint32_t bits : {16u, 24u, 32u})
    if (static_cast<uint32_t>(depthBits) >= bits) depths |= DepthFlag(bits);
  return depths;
}

DriverCaps OpenGLCaps(int depthBits) {
  DriverCaps caps;
  caps.colorModels = kColorModelRgb;
  caps.zBufferDepths = ZBufferDepths(depthBits);
  caps.renderDepths = kDepth16 | kDepth24 | kDepth32;
  caps.shadeCaps = kShadeGouraudRgb;
  caps.textureCaps = kTextureSupported | kTexturePerspective;
  caps.rasterCaps = kRasterDither;
  caps.sourceBlendCaps = kBlendSrcAlpha | kBlendInvSrcAlpha;
  caps.destinationBlendCaps = kBlendSrcAlpha | kBlendInvSrcAlpha;
  caps.textureFilterCaps = kFilterLinear;
  return caps;
}

// The description of the renderer current on the probe context.
DriverInfo DescribeCurrentRenderer() {
  DriverInfo driver;
  driver.id = GlRenderer3D::kDriverId;
  driver.description = GlText(GL_RENDERER);
  driver.name = GlText(GL_VENDOR);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  // Starting from 0, a failed query files the capabilities under software; the other description
  // keeps its zeros.
  int accelerated = 0;
  SDL_GL_GetAttribute(SDL_GL_ACCELERATED_VISUAL, &accelerated);
  (accelerated != 0 ? driver.hardware : driver.software) = OpenGLCaps(depthBits);
  return driver;
}

}  // namespace

Result GlRenderer3D::Open(std::unique_ptr<Renderer3D>* renderer) {
  std::shared_ptr<GlDrawable> probe;
  // A missing window, a missing context and one that cannot be made current all count as no 3-D.
  if (GlDrawable::Hidden(kProbeSize, kProbeSize, &probe) != kOk || !probe->MakeCurrent()) return kErrNo3D;
  renderer->reset(new GlRenderer3D(DescribeCurrentRenderer()));
  return kOk;
}

Result GlRenderer3D::EnumerateDrivers(std::vector<DriverInfo>* drivers) {
  if (drivers == nullptr) return kErrInvalidParams;
  *drivers = {m_driver};
  return kOk;
}

Result GlRenderer3D::CreateRenderDevice(const DeviceId& driver, Surface& target,
                                        std::unique_ptr<RenderDevice>* device) {
  if (device == nullptr) return kErrInvalidParams;
  if (driver != kDriverId) return kErrInvalidDeviceId;
  const auto* surface = dynamic_cast<GlSurface*>(&target);
  // The device draws into a back buffer, so a surface of another implementation, without a
  // drawable or in another role is refused.
  if (surface == nullptr || !surface->Drawable() || surface->SurfaceRole() != GlSurface::Role::kBack)
    return kErrInvalidObject;
  // The device shares ownership of the drawable, so the context outlives the surface if need be.
  device->reset(new GlRenderDevice(surface->Drawable()));
  return kOk;
}

}  // namespace platform::display

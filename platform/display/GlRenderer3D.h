// GlRenderer3D: the 3-D part of the system's display devices: one driver, the OpenGL renderer,
// described from a context made to ask it.
#pragma once

#include <memory>

#include "platform/display/Renderer3D.h"

namespace platform::display {

// The driver renders in true colour only (16, 24 or 32 bits, never 8), with the RGB model,
// Gouraud shading, perspective-correct texturing, dithering, alpha blending and linear filtering
// (all of OpenGL 1.1); its Z depths are those up to the context's depth bits. It describes itself
// as hardware when the context is accelerated, else as software. Its id is fixed.
class GlRenderer3D final : public Renderer3D {
 public:
  static const DeviceId kDriverId;

  // Asks a hidden context for the renderer's name and depths; kErrNo3D when none can be made.
  static Result Open(std::unique_ptr<Renderer3D>* renderer);

  Result EnumerateDrivers(std::vector<DriverInfo>* drivers) override;
  // `target` must be a 3-D surface of the system's layer (a buffer of an OpenGL drawable).
  Result CreateRenderDevice(const DeviceId& driver, Surface& target, std::unique_ptr<RenderDevice>* device) override;

 private:
  explicit GlRenderer3D(DriverInfo driver) : m_driver(std::move(driver)) {}

  DriverInfo m_driver;
};

}  // namespace platform::display

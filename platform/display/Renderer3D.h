// Renderer3D: the 3-D part of a display device: its drivers and the render devices they make.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayResult.h"
#include "platform/display/DisplayTypes.h"
#include "platform/display/RenderDevice.h"
#include "platform/display/Surface.h"

namespace platform::display {

// Must not outlive the DisplayDevice that made it.
class Renderer3D {
 public:
  virtual ~Renderer3D() = default;

  // The device's 3-D drivers, in a fixed order.
  virtual Result EnumerateDrivers(std::vector<DriverInfo>* drivers) = 0;
  // A render device of the driver `driver` drawing into `target` (a 3-D surface of the device).
  virtual Result CreateRenderDevice(const DeviceId& driver, Surface& target, std::unique_ptr<RenderDevice>* device) = 0;

 protected:
  Renderer3D() = default;
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;
};

}  // namespace platform::display

// RenderDevice: a 3-D driver drawing into one surface, with its viewports.
#pragma once

#include <memory>

#include "platform/display/DisplayResult.h"
#include "platform/display/DisplayTypes.h"
#include "platform/display/Viewport.h"

namespace platform::display {

// Must not outlive the surface it draws into; its viewports must not outlive it.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // A viewport of this device over `area`.
  virtual Result CreateViewport(const ViewportArea& area, std::unique_ptr<Viewport>* viewport) = 0;
  // Draws through `viewport` (one of this device's) from now on.
  virtual Result SetCurrentViewport(Viewport& viewport) = 0;

 protected:
  RenderDevice() = default;
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;
};

}  // namespace platform::display

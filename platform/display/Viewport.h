// Viewport: the area of a render target that a RenderDevice draws into.
#pragma once

#include "platform/display/DisplayResult.h"
#include "platform/display/DisplayTypes.h"

namespace platform::display {

class Viewport {
 public:
  virtual ~Viewport() = default;

  // Clears `rect` of the target's colour (`target`) and of its Z buffer (`depth`); neither asks
  // for nothing and succeeds.
  virtual Result Clear(const Rect& rect, bool target, bool depth) = 0;

 protected:
  Viewport() = default;
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;
};

}  // namespace platform::display

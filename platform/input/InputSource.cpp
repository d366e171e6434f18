// InputSource: the choice of a window's input source.
#include "platform/input/InputSource.h"

#include "platform/input/SdlInputSource.h"
#include "platform/window/Window.h"

namespace platform {

std::unique_ptr<InputSource> MakeInputSource(const Window& window) {
  if (!window.ReceivesSystemInput()) return nullptr;
  return std::make_unique<SdlInputSource>(&window);
}

}  // namespace platform

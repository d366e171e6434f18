// NoBoardRuntime: the board count of a machine without a Glide runtime, and the system runtime.
// Process-wide state: the one system runtime, made on first use.
#include "platform/glide/NoBoardRuntime.h"

#include "platform/log/Log.h"

namespace platform::glide {

std::optional<int32_t> NoBoardRuntime::BoardCount() {
  platform::LogOnce("glide", "no Glide runtime on this system: no 3dfx board");
  return 0;
}

GlideRuntime& SystemRuntime() {
  static NoBoardRuntime runtime;
  return runtime;
}

}  // namespace platform::glide

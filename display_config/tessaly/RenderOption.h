// RenderOption: one render option the Direct3D module lists for its client; the chooser reads and
// writes its flags in place through the address the module hands out, as this struct.
#pragma once

#include <cstdint>

namespace display_config {

// Flags are 0 or 1: the client requires the option, the current driver supports it, the user
// selected it. `number` indexes the render option table (0 to 11) and `name` is that table's
// name (a text that lives as long as the module). A record beyond the listed ones is all zero.
struct RenderOption {
  uint8_t required = 0;
  uint8_t supported = 0;
  uint8_t selected = 0;
  uint8_t reserved = 0;
  uint32_t number = 0;
  const char* name = nullptr;
};

}  // namespace display_config

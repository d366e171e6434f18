// D3dDriver: one 3-D driver as the Direct3D module lists it; the chooser reads the current one in
// place through the address the module hands out, as this struct.
#pragma once

#include <cstdint>

#include "platform/display/DisplayTypes.h"

namespace display_config {

// The driver's id (all zero when it has none), its description and name (texts the module owns),
// its hardware and software descriptions as the display layer gave them, the active one of the two
// (the hardware one for a hardware driver), and whether it is a hardware driver: its hardware
// description names a colour model. Valid while the module keeps its driver table (until its
// device changes or it goes).
struct D3dDriver {
  platform::display::DeviceId guid{};
  const char* description = nullptr;
  const char* name = nullptr;
  platform::display::DriverCaps hardwareDesc;
  platform::display::DriverCaps softwareDesc;
  const platform::display::DriverCaps* activeDesc = nullptr;
  uint8_t hardware = 0;
  uint8_t reserved[3] = {};
};

}  // namespace display_config

// D3dDriverPickers: how the chooser's Direct3D pages pick a driver of the Direct3D module: one that
// offers every required render option, of a kind or the best of all.
#pragma once

#include "display_config/tessaly/IDirect3DCfgKRO.h"

namespace display_config {

enum class DriverKind { kSoftware, kHardware };

// No listed required option is unsupported by the current driver.
bool AllRequiredOptionsSupported(IDirect3DCfgKRO& cfg);
// Whether the current driver is a hardware (or software) driver; false without one.
bool CurrentDriverIs(IDirect3DCfgKRO& cfg, DriverKind kind);
// Tries every driver from the highest number down and keeps the lowest-numbered hardware and
// software drivers that offer every required option; selects the hardware one, else the software
// one. False without a driver or with neither (driver 0 is then current).
bool PickBestD3dDriver(IDirect3DCfgKRO& cfg);
// The highest-numbered driver of `kind` that offers every required option, or -1; the driver
// current before is current again afterwards.
int FindD3dDriverOfKind(IDirect3DCfgKRO& cfg, DriverKind kind);

}  // namespace display_config

// D3dDriverPickers: trying the module's drivers one after another.
#include "display_config/modeprobe/D3dDriverPickers.h"

#include "display_config/modeprobe/ModuleAnswers.h"

namespace display_config {

namespace {

// Finds a Direct3D driver by trial: each candidate is made current in the module, and then the
// render options and the driver's kind are read back for it. The module's current driver is
// therefore shared state that both searches change as they go. A module that gives no count
// answers 0 here, which leaves the loops without a turn.
int16_t DriverCount(IDirect3DCfgKRO& cfg) { return AnswerOf(cfg, &IDirect3DCfgKRO::bGetNumD3dDrivers); }

}  // namespace

bool AllRequiredOptionsSupported(IDirect3DCfgKRO& cfg) {
  const int32_t count = AnswerOf(cfg, &IDirect3DCfgKRO::dwGetNbRenderOptions);
  for (int32_t i = 0; i < count; ++i) {
    // An option the module cannot hand out is passed over, and with no options listed the answer
    // is true.
    const RenderOption* option = AnswerOf(cfg, &IDirect3DCfgKRO::lproGetPtrROptionByIndex, i);
    if (option != nullptr && option->required != 0 && option->supported == 0) return false;
  }
  return true;
}

bool CurrentDriverIs(IDirect3DCfgKRO& cfg, DriverKind kind) {
  const D3dDriver* driver = AnswerOf(cfg, &IDirect3DCfgKRO::lpd3ddGetCurrD3dDriver);
  return driver != nullptr && (driver->hardware != 0) == (kind == DriverKind::kHardware);
}

bool PickBestD3dDriver(IDirect3DCfgKRO& cfg) {
  const int16_t count = DriverCount(cfg);
  if (count <= 0) return false;
  int16_t hardware = -1;
  int16_t software = -1;
  // Going down lets a lower match replace a higher one: if hardware drivers 1 and 3 both fit,
  // `hardware` ends as 1.
  for (int16_t driver = static_cast<int16_t>(count - 1); driver >= 0; --driver) {
    static_cast<void>(cfg.hrSetCurrD3dDriver(driver));
    if (!AllRequiredOptionsSupported(cfg)) continue;
    (CurrentDriverIs(cfg, DriverKind::kHardware) ? hardware : software) = driver;
  }
  // Driver 0 is a valid pick, so -1 marks "none found" and the tests are for >= 0.
  const int16_t best = hardware >= 0 ? hardware : software;
  return best >= 0 && cfg.hrSetCurrD3dDriver(best) == platform::com::kOk;
}

int FindD3dDriverOfKind(IDirect3DCfgKRO& cfg, DriverKind kind) {
  // Read before the loop, which changes the current driver with each try.
  const int16_t previous = AnswerOf(cfg, &IDirect3DCfgKRO::bGetCurrD3dDriver);
  int found = -1;
  for (int16_t driver = static_cast<int16_t>(DriverCount(cfg) - 1); driver >= 0; --driver) {
    static_cast<void>(cfg.hrSetCurrD3dDriver(driver));
    // The first match from the top ends the search, so with 1 and 3 fitting the result is 3, where
    // PickBestD3dDriver would settle on 1.
    if (CurrentDriverIs(cfg, kind) && AllRequiredOptionsSupported(cfg)) {
      found = driver;
      break;
    }
  }
  static_cast<void>(cfg.hrSetCurrD3dDriver(previous));
  return found;
}

}  // namespace display_config

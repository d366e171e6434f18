// TessalyModule: the object table entry of the Tessaly library (class Direct3DCfgKRO).
#include "display_config/module/ModuleEntry.h"
#include "display_config/tessaly/Direct3DCfgKRO.h"

namespace display_config {

const ModuleEntry& TheModuleEntry() {
  static const ModuleEntry entry{kClsidDirect3DCfgKRO,   "Direct3DCfgKRO Class", "Tamberlo.Direct3D.1",
                                 "Tamberlo.Direct3D",    kLibidTessaly,          "TESSALYLib",
                                 &Direct3DCfgKRO::Create};
  return entry;
}

}  // namespace display_config

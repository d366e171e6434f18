// VoxineModule: the object table entry of the Voxine library (class Voxine).
#include "display_config/module/ModuleEntry.h"
#include "display_config/voxine/Voxine.h"

namespace display_config {

const ModuleEntry& TheModuleEntry() {
  static const ModuleEntry entry{kClsidVoxine, "VoxineClass", "Tamberlo.Voxine.1", "Tamberlo.Voxine",
                                 kLibidVoxine, "VOXINELib",   &Voxine::Create};
  return entry;
}

}  // namespace display_config

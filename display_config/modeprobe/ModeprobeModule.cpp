// ModeprobeModule: the object table entry of the Modeprobe library (class ChooseModeprobeKRO).
#include "display_config/modeprobe/ChooseModeprobeKRO.h"
#include "display_config/module/ModuleEntry.h"

namespace display_config {

const ModuleEntry& TheModuleEntry() {
  static const ModuleEntry entry{
      kClsidChooseModeprobeKRO, "ChooseModeprobeKRO Class", "Tamberlo.DirectX.1",       "Tamberlo.DirectX",
      kLibidModeprobe,          "COMMODEPROBELib",          &ChooseModeprobeKRO::Create};
  return entry;
}

}  // namespace display_config

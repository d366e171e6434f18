// LumoraModule: the object table entry of the Lumora library (class OpenGLCfg).
#include "display_config/lumora/OpenGLCfg.h"
#include "display_config/module/ModuleEntry.h"

namespace display_config {

const ModuleEntry& TheModuleEntry() {
  static const ModuleEntry entry{kClsidOpenGLCfg, "OpenGLCfg Class", "Pellwyn.OpenGLCfg.1", "Pellwyn.OpenGLCfg",
                                 kLibidLumora,    "LUMORALib",       &OpenGLCfg::Create};
  return entry;
}

}  // namespace display_config

// ModuleEntry: the object table of a configuration module (its one class, the names it registers
// under, its type library and its creator), which every module defines for the shared exports.
#pragma once

#include <string_view>

#include "platform/com/Guid.h"
#include "platform/com/InprocClassFactory.h"

namespace display_config {

struct ModuleEntry {
  platform::com::Guid clsid;
  std::string_view displayName;               // the class's name in the registry ("OpenGLCfg Class")
  std::string_view progId;                    // "Pellwyn.OpenGLCfg.1"
  std::string_view versionIndependentProgId;  // "Pellwyn.OpenGLCfg"
  platform::com::Guid libid;
  std::string_view typeLibraryName;           // "LUMORALib"
  platform::com::InprocClassFactory::Creator createObject;  // refuses nothing: aggregation is
                                                            // refused by the factory
};

// The module's entry, defined once in each module.
const ModuleEntry& TheModuleEntry();

}  // namespace display_config

// ModuleEntry: the object table of a configuration module (its one class, the names it registers
// under, its type library and its creator), which every module defines for the shared exports.
#pragma once

#include <string_view>

#include "platform/com/InprocClassFactory.h"
#include "platform/guid/Guid.h"

namespace display_config {

// The names as Lumora's: display name "OpenGLCfg Class", ProgID "Pellwyn.OpenGLCfg.1",
// version-independent ProgID "Pellwyn.OpenGLCfg", type-library name "LUMORALib".
struct ModuleEntry {
  platform::Guid clsid;
  std::string_view displayName;
  std::string_view progId;
  std::string_view versionIndependentProgId;
  platform::Guid libid;
  std::string_view typeLibraryName;
  // Makes a new object; the class factory has refused aggregation before it is called.
  platform::com::InprocClassFactory::Creator createObject;
};

// The module's entry, defined once in each module.
const ModuleEntry& TheModuleEntry();

}  // namespace display_config

// ChooserModules: the module objects the chooser configures: the Direct3D pair's full-screen and
// windowed objects, the single Direct3D object, the Glide object and the OpenGL object.
#pragma once

#include "display_config/lumora/IOpenGLCfg.h"
#include "display_config/tessaly/IDirect3DCfgKRO.h"
#include "display_config/voxine/IGlideCfgKRO.h"
#include "platform/com/ComRef.h"

namespace display_config {

// Each slot holds one reference, or none when the object is absent.
struct ChooserModules {
  platform::com::ComRef<IDirect3DCfgKRO> fullScreen;  // saves "FullCfg.txt"
  platform::com::ComRef<IDirect3DCfgKRO> windowed;    // saves "WindCfg.txt"
  platform::com::ComRef<IDirect3DCfgKRO> single;      // saves "D3DCfg.txt"
  platform::com::ComRef<IGlideCfgKRO> glide;          // saves "GlideCfg.txt"
  platform::com::ComRef<IOpenGLCfg> openGL;           // saves "OpenCfg.txt"
};

}  // namespace display_config

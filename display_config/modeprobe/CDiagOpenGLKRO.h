// CDiagOpenGLKRO: the chooser's "Gfx - OpenGL" page over the OpenGL module object, with the OpenGL
// size table; it never leaves "Full screen" enabled.
#pragma once

#include "display_config/lumora/IOpenGLCfg.h"
#include "display_config/modeprobe/ScreenPage.h"

namespace display_config {

class CDiagOpenGLKRO final : public ScreenPage<IOpenGLCfg> {
 public:
  CDiagOpenGLKRO(platform::com::ComRef<IOpenGLCfg> cfg, const platform::display::DesktopMode& desktop,
                 TestDisplay& display);
};

}  // namespace display_config

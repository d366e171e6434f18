// CDiagOpenGLKRO: the OpenGL page's template and table.
#include "display_config/modeprobe/CDiagOpenGLKRO.h"

#include "display_config/modeprobe/ChooserTemplates.h"

namespace display_config {

CDiagOpenGLKRO::CDiagOpenGLKRO(platform::com::ComRef<IOpenGLCfg> cfg, const platform::display::DesktopMode& desktop,
                               TestDisplay& display)
    : ScreenPage(OpenGLTemplate(), std::move(cfg), kOpenGLSizes, false, desktop, display) {}

}  // namespace display_config

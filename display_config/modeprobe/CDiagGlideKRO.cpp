// CDiagGlideKRO: the Glide page's template and table.
#include "display_config/modeprobe/CDiagGlideKRO.h"

#include "display_config/modeprobe/ChooserTemplates.h"

namespace display_config {

CDiagGlideKRO::CDiagGlideKRO(platform::com::ComRef<IGlideCfgKRO> cfg, const platform::display::DesktopMode& desktop,
                             TestDisplay& display)
    : ScreenPage(GlideTemplate(), std::move(cfg), kGlideSizes, true, desktop, display) {}

}  // namespace display_config

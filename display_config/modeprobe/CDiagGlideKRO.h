// CDiagGlideKRO: the chooser's "Gfx - Glide" page over the Glide module object, with the Glide
// size table.
#pragma once

#include "display_config/modeprobe/ScreenPage.h"
#include "display_config/voxine/IGlideCfgKRO.h"

namespace display_config {

class CDiagGlideKRO final : public ScreenPage<IGlideCfgKRO> {
 public:
  CDiagGlideKRO(platform::com::ComRef<IGlideCfgKRO> cfg, const platform::display::DesktopMode& desktop,
                TestDisplay& display);
};

}  // namespace display_config

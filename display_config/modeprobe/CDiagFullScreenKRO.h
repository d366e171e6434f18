// CDiagFullScreenKRO: the chooser's "Full screen" page over the full-screen Direct3D module object
// of the two-object choice: device, driver, render options, display mode and the Test button.
#pragma once

#include "display_config/modeprobe/TessalyPage.h"

namespace display_config {

class CDiagFullScreenKRO final : public TessalyPage {
 public:
  static constexpr std::string_view kUnadaptedDriver = "Unadapted driver";
  static constexpr int kTestSize = 100;

  CDiagFullScreenKRO(platform::com::ComRef<IDirect3DCfgKRO> cfg, const platform::display::DesktopMode& desktop,
                     TestDisplay& display);

  void OnInitDialog() override;

 private:
  void OnClicked(int id) override;
  void AfterDeviceChange() override;
  void AfterDriverChange() override;
  // The option list, and the Test button: "Unadapted driver" and disabled when a required option
  // is unsupported.
  void SetTestLabel();
};

}  // namespace display_config

// CDiagWindowedKRO: the chooser's "Windowed" page over the windowed Direct3D module object of the
// two-object choice: device, driver, render options and the Test button, whose text says why a
// windowed test cannot run.
#pragma once

#include "display_config/modeprobe/TessalyPage.h"

namespace display_config {

class CDiagWindowedKRO final : public TessalyPage {
 public:
  static constexpr std::string_view kWindowedNotSupported = "Windowed not supported";
  static constexpr std::string_view kDepthNotSupported = "Current color depth not supported";
  static constexpr std::string_view kModeNotAccelerated = "Current mode not accelerated";
  static constexpr std::string_view kUnadaptedDriver = "Unadapted driver";
  static constexpr int kTestSize = 200;

  CDiagWindowedKRO(platform::com::ComRef<IDirect3DCfgKRO> cfg, const platform::display::DesktopMode& desktop,
                   TestDisplay& display);

  void OnInitDialog() override;

 private:
  void OnClicked(int id) override;
  void AfterDeviceChange() override;
  void AfterDriverChange() override { SetTestLabel(); }
  // The option list, and the Test button with the first reason that applies (disabled), or "Test".
  void SetTestLabel();
  // Why a windowed test cannot run, first that applies; empty when it can.
  std::string_view Refusal(bool requiredMissing);
};

}  // namespace display_config

// CDiagD3dKRO: the chooser's "Gfx - Direct 3D" page over the single Direct3D module object: device,
// software or accelerated driver, render options, windowed at a 4:3 size or full screen in a
// mode, and the Test button.
#pragma once

#include "display_config/modeprobe/D3dDriverPickers.h"
#include "display_config/modeprobe/ScreenSizes.h"
#include "display_config/modeprobe/TessalyPage.h"

namespace display_config {

// The window size runs in steps of 32 pixels from 160 up to the screen's width rounded to 4:3;
// slider position p stands for a width of (p + 5) x 32 at 4:3.
class CDiagD3dKRO final : public TessalyPage {
 public:
  static constexpr int kSmallestWidth = 160;
  static constexpr int kWidthStep = 32;
  static constexpr int kSliderOffset = 5;  // kSmallestWidth / kWidthStep
  // The test window of a full-screen test.
  static constexpr int kFullScreenTestSize = 100;

  CDiagD3dKRO(platform::com::ComRef<IDirect3DCfgKRO> cfg, const platform::display::DesktopMode& desktop,
              TestDisplay& display);

  void OnInitDialog() override;
  // Every option takes its check state as its selected flag.
  void OnOK() override { Options().StoreAll(); }

 private:
  void OnClicked(int id) override;
  void OnSliderMoved(int id) override;
  void AfterDeviceChange() override;
  // The render radios by the drivers that offer every required option; every control but the
  // device and option lists disabled when none does.
  void SetRenderRadios();
  // The option list, then windowed or full screen as the desktop, driver and module allow.
  void SetDisplayControls();
  void SetWindowedOffered(bool offered);
  void ChooseDriver(DriverKind kind);
  void ShowSize();
  void RunTest();

  ScreenSize m_size;
};

}  // namespace display_config

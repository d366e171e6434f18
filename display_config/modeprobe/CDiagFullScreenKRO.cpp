// CDiagFullScreenKRO: the full-screen page's lists and its test.
#include "display_config/modeprobe/CDiagFullScreenKRO.h"

#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/modeprobe/TestProcedure.h"

namespace display_config {

namespace {

// Keeps the full-screen page's lists and Test button in step with its module object. Opening and a
// device change run the same chain: driver list, then option list and Test button, then mode list.
// A driver change joins that chain after the driver list, which it leaves alone.
constexpr bool kCompactModes = true;

}  // namespace

CDiagFullScreenKRO::CDiagFullScreenKRO(platform::com::ComRef<IDirect3DCfgKRO> cfg,
                                       const platform::display::DesktopMode& desktop, TestDisplay& display)
    : TessalyPage(FullScreenTemplate(), std::move(cfg), desktop, display) {}

void CDiagFullScreenKRO::OnInitDialog() {
  FillDeviceList();
  FillDriverList();
  SetTestLabel();
  FillModeList(kIdModeList, kCompactModes);
}

void CDiagFullScreenKRO::AfterDeviceChange() {
  FillDriverList();
  AfterDriverChange();
}

void CDiagFullScreenKRO::AfterDriverChange() {
  SetTestLabel();
  FillModeList(kIdModeList, kCompactModes);
}

void CDiagFullScreenKRO::SetTestLabel() {
  // Fill both rebuilds the option list and reports a missing required option, so the list and the
  // button change together.
  const bool unadapted = Options().Fill(Cfg());
  platform::ui::ControlState& test = Controls()[kIdTest];
  test.text = unadapted ? kUnadaptedDriver : kTestLabel;
  test.enabled = !unadapted;
}

void CDiagFullScreenKRO::OnClicked(int id) {
  if (id != kIdTest) return;
  RunDirect3DTest(Cfg(), Display(), kTestSize, kTestSize, {false, 0, 0});
}

}  // namespace display_config

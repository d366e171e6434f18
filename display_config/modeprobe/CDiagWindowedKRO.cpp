// CDiagWindowedKRO: the windowed page's lists, its Test label and its test.
#include "display_config/modeprobe/CDiagWindowedKRO.h"

#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/modeprobe/D3dDriverPickers.h"
#include "display_config/modeprobe/ModuleAnswers.h"
#include "display_config/modeprobe/TestProcedure.h"

namespace display_config {

// Runs the windowed page, whose Test button doubles as a status line. Opening and a device change
// refill the driver list and then the option list and button; a driver change redoes only the
// latter two. A click on Test runs the windowed test and then asks for a redraw.
CDiagWindowedKRO::CDiagWindowedKRO(platform::com::ComRef<IDirect3DCfgKRO> cfg,
                                   const platform::display::DesktopMode& desktop, TestDisplay& display)
    : TessalyPage(WindowedTemplate(), std::move(cfg), desktop, display) {}

void CDiagWindowedKRO::OnInitDialog() {
  FillDeviceList();
  FillDriverList();
  SetTestLabel();
}

void CDiagWindowedKRO::AfterDeviceChange() {
  FillDriverList();
  SetTestLabel();
}

// The order decides which reason is shown when several apply: a module without windowed support
// hides a missing option. The acceleration check applies only to a hardware driver.
std::string_view CDiagWindowedKRO::Refusal(bool requiredMissing) {
  if (AnswerOf(Cfg(), &IDirect3DCfgKRO::boWindowedSupported) == 0) return kWindowedNotSupported;
  if (!DesktopDepthFits()) return kDepthNotSupported;
  if (CurrentDriverIs(Cfg(), DriverKind::kHardware) && !CurrentModeAccelerated()) return kModeNotAccelerated;
  if (requiredMissing) return kUnadaptedDriver;
  return {};
}

void CDiagWindowedKRO::SetTestLabel() {
  // Fill is evaluated before Refusal is entered, so the option list is rebuilt whichever reason is
  // returned.
  const std::string_view refusal = Refusal(Options().Fill(Cfg()));
  platform::ui::ControlState& test = Controls()[kIdTest];
  test.text = refusal.empty() ? kTestLabel : refusal;
  test.enabled = refusal.empty();
}

void CDiagWindowedKRO::OnClicked(int id) {
  if (id != kIdTest) return;
  RunDirect3DTest(Cfg(), Display(), kTestSize, kTestSize, {true, kTestSize, kTestSize});
  Controls().RequestRedraw();
}

}  // namespace display_config

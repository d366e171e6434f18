// CDiagD3dKRO: the Direct3D page's opening, its radios, the window size and the test.
#include "display_config/modeprobe/CDiagD3dKRO.h"

#include <cstdio>

#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/modeprobe/ModuleAnswers.h"
#include "display_config/modeprobe/TestProcedure.h"

namespace display_config {

using platform::ui::ControlState;

namespace {

// Keeps one dialog page in step with a single Direct3D module object. Opening reads the window
// size from the module, then runs the same refresh as a device change: render radios, then the
// option list and screen controls, then the mode list. Radio clicks and slider moves are written
// to the module at once, and the test reads the windowed state back from it. The page keeps its
// own window size in m_size, shared by the opening, the slider, the Windowed radio and the test,
// so it survives a switch to full screen and back.
constexpr bool kCompactModes = false;

}  // namespace

CDiagD3dKRO::CDiagD3dKRO(platform::com::ComRef<IDirect3DCfgKRO> cfg, const platform::display::DesktopMode& desktop,
                         TestDisplay& display)
    : TessalyPage(Direct3DTemplate(), std::move(cfg), desktop, display) {}

void CDiagD3dKRO::OnInitDialog() {
  const ScreenSize screen{Desktop().width, Desktop().height};
  const int widest = FitTo4By3(screen.width).width;
  m_size = {AnswerOf(Cfg(), &IDirect3DCfgKRO::dwGetDrawingWidth),
            AnswerOf(Cfg(), &IDirect3DCfgKRO::dwGetDrawingHeight)};
  // A width from the module that is below 160 or beyond the widest 4:3 fit is replaced by the
  // desktop size, which the next line then fits to 4:3.
  if (m_size.width < kSmallestWidth || m_size.width > widest) m_size = screen;
  m_size = FitTo4By3(m_size.width, m_size.height);
  ShowSize();
  // With widest at 1024 this gives (1024 - 160) / 32 = 27 steps; a width of 640 sits at position
  // (640 - 160) / 32 = 15.
  const int steps = (widest - kSmallestWidth) / kWidthStep;
  Controls()[kIdSizeSlider].slider = {0, steps, (m_size.width - kSmallestWidth) / kWidthStep, 0, steps - 1};
  FillDeviceList();
  AfterDeviceChange();
  const ControlState& accelerated = Controls()[kIdAccelerated];
  // Reads the radio state that AfterDeviceChange has just set, so it must follow it. Hardware is
  // preselected only when the module reports no loaded configuration; a loaded one keeps its
  // driver.
  if (AnswerOf(Cfg(), &IDirect3DCfgKRO::boConfigLoaded) == 0 && accelerated.enabled && !accelerated.checked) {
    ChooseDriver(DriverKind::kHardware);
    // ChooseDriver does not touch the render radios, so the check is set separately.
    Controls().CheckRadio(kIdAccelerated);
  }
}

void CDiagD3dKRO::AfterDeviceChange() {
  SetRenderRadios();
  SetDisplayControls();
  FillModeList(kIdSizeList, kCompactModes);
}

void CDiagD3dKRO::SetRenderRadios() {
  ControlState& software = Controls()[kIdSoftware];
  ControlState& accelerated = Controls()[kIdAccelerated];
  // PickBestD3dDriver runs only when the first check fails, and the radios are read after it, so
  // they show the driver in force once it has run.
  if (AllRequiredOptionsSupported(Cfg()) || PickBestD3dDriver(Cfg())) {
    software.enabled = FindD3dDriverOfKind(Cfg(), DriverKind::kSoftware) >= 0;
    accelerated.enabled = FindD3dDriverOfKind(Cfg(), DriverKind::kHardware) >= 0;
    software.checked = CurrentDriverIs(Cfg(), DriverKind::kSoftware);
    accelerated.checked = CurrentDriverIs(Cfg(), DriverKind::kHardware);
    return;
  }
  // The device list stays usable so that another device can be picked. SetDisplayControls turns
  // the screen, size and Test controls on again when its own checks allow.
  for (const platform::ui::ControlTemplate& control : Template().controls) {
    const int id = control.id;
    if (id != platform::ui::kNoControlId && id != kIdDeviceList && id != kIdOptionList) Controls()[id].enabled = false;
  }
  software.checked = false;
  accelerated.checked = false;
}

void CDiagD3dKRO::SetDisplayControls() {
  ControlState& windowed = Controls()[kIdWindowed];
  ControlState& fullScreen = Controls()[kIdFullScreen];
  ControlState& test = Controls()[kIdTest];
  // Fill rebuilds the option list and returns true when a required option is unsupported; neither
  // screen radio is then left checked.
  if (Options().Fill(Cfg())) {
    windowed.enabled = fullScreen.enabled = test.enabled = false;
    windowed.checked = fullScreen.checked = false;
    return;
  }
  fullScreen.enabled = true;
  test.enabled = true;
  const bool accelerationFits = CurrentDriverIs(Cfg(), DriverKind::kSoftware) || CurrentModeAccelerated();
  // Windowed needs all three: module support, a fitting desktop depth, and either the software
  // driver or an accelerated current mode. Otherwise the module is set to full screen along with
  // the radios, so the two agree.
  if (AnswerOf(Cfg(), &IDirect3DCfgKRO::boWindowedSupported) == 0 || !DesktopDepthFits() || !accelerationFits) {
    windowed.enabled = false;
    windowed.checked = false;
    SetWindowedOffered(false);
    fullScreen.checked = true;
    static_cast<void>(Cfg().hrSetFullScreen(0, 0));
    return;
  }
  const bool isWindowed = AnswerOf(Cfg(), &IDirect3DCfgKRO::boCurrScreenWindowed) != 0;
  fullScreen.checked = !isWindowed;
  windowed.enabled = true;
  windowed.checked = isWindowed;
  SetWindowedOffered(isWindowed);
}

// Windowed: the size text and slider; full screen: the mode list.
void CDiagD3dKRO::SetWindowedOffered(bool offered) {
  Controls()[kIdSizeText].enabled = offered;
  Controls()[kIdSizeSlider].enabled = offered;
  Controls()[kIdSizeList].enabled = !offered;
}

// The radios are enabled only when a driver of their kind was found, so a click passes a valid
// index. A new driver can change the options, the windowed support and the modes, hence both
// refills.
void CDiagD3dKRO::ChooseDriver(DriverKind kind) {
  static_cast<void>(Cfg().hrSetCurrD3dDriver(static_cast<int16_t>(FindD3dDriverOfKind(Cfg(), kind))));
  SetDisplayControls();
  FillModeList(kIdSizeList, kCompactModes);
}

void CDiagD3dKRO::ShowSize() {
  // Two 32-bit numbers of up to 11 characters, the x and the terminator need at most 24 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%dx%d", m_size.width, m_size.height);
  Controls()[kIdSizeText].text = text;
}

void CDiagD3dKRO::OnClicked(int id) {
  switch (id) {
    case kIdSoftware: ChooseDriver(DriverKind::kSoftware); return;
    case kIdAccelerated: ChooseDriver(DriverKind::kHardware); return;
    case kIdWindowed:
      SetWindowedOffered(true);
      static_cast<void>(Cfg().hrSetWindowedScreen(m_size.width, m_size.height));
      return;
    case kIdFullScreen:
      SetWindowedOffered(false);
      static_cast<void>(Cfg().hrSetFullScreen(0, 0));
      return;
    case kIdTest: RunTest(); return;
    default: return;
  }
}

void CDiagD3dKRO::OnSliderMoved(int id) {
  if (id != kIdSizeSlider) return;
  // Inverse of the position worked out in OnInitDialog: position 15 gives (15 + 5) * 32 = 640, and
  // a height of 480. Widths are multiples of 32, so the 3/4 is exact.
  m_size.width = (Controls()[id].slider.position + kSliderOffset) * kWidthStep;
  m_size.height = m_size.width * 3 / 4;
  static_cast<void>(Cfg().hrSetWindowedScreen(m_size.width, m_size.height));
  ShowSize();
}

void CDiagD3dKRO::RunTest() {
  const bool windowed = AnswerOf(Cfg(), &IDirect3DCfgKRO::boCurrScreenWindowed) != 0;
  // The option records must take the check states before the test starts, or it would run with the
  // earlier selection.
  Options().StoreAll();
  if (!windowed) {
    RunDirect3DTest(Cfg(), Display(), kFullScreenTestSize, kFullScreenTestSize,
                    {false, kFullScreenTestSize, kFullScreenTestSize});
    return;
  }
  RunDirect3DTest(Cfg(), Display(), m_size.width, m_size.height, {true, m_size.width, m_size.height});
  Controls().RequestRedraw();
}

}  // namespace display_config

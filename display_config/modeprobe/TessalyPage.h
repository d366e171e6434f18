// TessalyPage: what the chooser's three Direct3D pages share over their Direct3D module object: the
// device, driver, render option and mode lists, and the desktop they test on.
#pragma once

#include "display_config/modeprobe/CRenderOptionListBox.h"
#include "display_config/modeprobe/TestDisplay.h"
#include "display_config/tessaly/IDirect3DCfgKRO.h"
#include "platform/com/ComRef.h"
#include "platform/display/DisplayTypes.h"
#include "platform/ui/PropertyPage.h"

namespace display_config {

// Holds one reference on its module object; every choice is passed to the module at once. Lists
// carry the module's indexes as item data.
class TessalyPage : public platform::ui::PropertyPage {
 protected:
  // The render options that restrict depths: listing one offers only its kind of rendering.
  static constexpr uint32_t kPalettizedRendering = 7;
  static constexpr uint32_t kTrueColorRendering = 8;
  static constexpr uint32_t kPalettizedDepth = 8;

  // `display` must outlive the page.
  TessalyPage(const platform::ui::PageTemplate& page, platform::com::ComRef<IDirect3DCfgKRO> cfg,
              const platform::display::DesktopMode& desktop, TestDisplay& display);

  IDirect3DCfgKRO& Cfg() const { return *m_cfg.Get(); }
  const platform::display::DesktopMode& Desktop() const { return m_desktop; }
  TestDisplay& Display() const { return m_display; }
  CRenderOptionListBox& Options() { return m_options; }

  // Device list: each device's description, the current one selected.
  void FillDeviceList();
  // Driver list: each driver's description, the current one selected.
  void FillDriverList();
  // Whether render option `number` is listed.
  bool Listed(uint32_t number) const;
  // Whether the desktop's depth allows drawing with the options listed.
  bool DesktopDepthFits() const;
  // Whether the module accelerates the current driver in the desktop's mode.
  bool CurrentModeAccelerated() const;
  // The modes at depths the current driver renders in and the listed options allow, as
  // "%d x %d <depth name>" or, `compact`, "%dx%d %d"; the current one selected.
  void FillModeList(int id, bool compact);

  // The device list, driver list and mode lists pass the choice to the module, the option list
  // its current item's check; then the page follows the change.
  void OnSelChange(int id) override;
  virtual void AfterDeviceChange() = 0;
  virtual void AfterDriverChange() {}

 private:
  using Result = platform::com::Result;

  // List `id`: the texts `name` gives for indexes 0 to count - 1, with `current` selected.
  void FillIndexList(int id, int16_t count, int16_t current, Result (IDirect3DCfgKRO::*name)(int16_t, const char**));
  // 8 bits without true-colour rendering listed, deeper without palettized rendering listed.
  bool DepthAllowed(int64_t bitsPerPixel) const;
  bool ModeAllowed(uint32_t bitsPerPixel, uint32_t renderDepths) const;
  intptr_t SelectedData(int id) const;

  platform::com::ComRef<IDirect3DCfgKRO> m_cfg;
  platform::display::DesktopMode m_desktop;
  TestDisplay& m_display;
  CRenderOptionListBox m_options;
};

}  // namespace display_config

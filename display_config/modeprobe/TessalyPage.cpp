// TessalyPage: the lists of the Direct3D pages and their changes.
#include "display_config/modeprobe/TessalyPage.h"

#include <cstdio>

#include "display_config/modeprobe/ChooserTemplates.h"
#include "display_config/modeprobe/ModuleAnswers.h"
#include "display_config/modeprobe/ScreenSizes.h"

namespace display_config {

using platform::ui::ListItem;

namespace {

// Fills the lists of the Direct3D pages from the module and passes the user's picks back to it.
// List entries carry the module's own number as data, because the mode list leaves modes out and a
// row is then not the mode's number. A pick goes to the module first, and then AfterDeviceChange
// or AfterDriverChange lets the page follow. The compact form of a mode reads "640x480 16", the
// long one "640 x 480 high color".
std::string ModeText(const DDrawMode& mode, bool compact) {
  char text[64];
  if (compact)
    std::snprintf(text, sizeof text, "%ux%u %u", mode.width, mode.height, mode.bitsPerPixel);
  else
    std::snprintf(text, sizeof text, "%u x %u %s", mode.width, mode.height, DepthName(mode.bitsPerPixel).data());
  return text;
}

}  // namespace

// The base class is constructed before the members, so Controls() can already be used to hand the
// option list to m_options.
TessalyPage::TessalyPage(const platform::ui::PageTemplate& page, platform::com::ComRef<IDirect3DCfgKRO> cfg,
                         const platform::display::DesktopMode& desktop, TestDisplay& display)
    : PropertyPage(page),
      m_cfg(std::move(cfg)),
      m_desktop(desktop),
      m_display(display),
      m_options(Controls()[kIdOptionList]) {}

// Serves devices and drivers alike; `name` is the module method that gives the text for a number.
// The selection stays -1 when `current` is not below `count`.
void TessalyPage::FillIndexList(int id, int16_t count, int16_t current,
                                Result (IDirect3DCfgKRO::*name)(int16_t, const char**)) {
  platform::ui::ControlState& list = Controls()[id];
  list.items.clear();
  list.selection = -1;
  for (int16_t i = 0; i < count; ++i) {
    const char* text = AnswerOf(Cfg(), name, i);
    // Taken before the entry is added, so the list's size is the row it is about to get.
    if (i == current) list.selection = static_cast<int>(list.items.size());
    // A missing name becomes an empty row, so the device or driver can still be picked.
    list.items.push_back({text != nullptr ? text : "", i});
  }
}

void TessalyPage::FillDeviceList() {
  FillIndexList(kIdDeviceList, AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetNumDDrawDevices),
                AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetCurrDDrawDevice), &IDirect3DCfgKRO::lpszGetDDrawDeviceName);
}

void TessalyPage::FillDriverList() {
  FillIndexList(kIdDriverList, AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetNumD3dDrivers),
                AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetCurrD3dDriver), &IDirect3DCfgKRO::lpszGetD3dDriverName);
}

// Whether the option is in the module's list at all, whatever its required or selected state.
bool TessalyPage::Listed(uint32_t number) const {
  return AnswerOf(Cfg(), &IDirect3DCfgKRO::lproGetPtrROptionByNumber, static_cast<int32_t>(number)) != nullptr;
}

bool TessalyPage::DepthAllowed(int64_t bitsPerPixel) const {
  // Listing true colour rules out the palettized depth, and listing palettized rendering rules out
  // the deeper ones; with both listed no depth passes. Depths below the palettized one are refused
  // in either case.
  if (bitsPerPixel == kPalettizedDepth) return !Listed(kTrueColorRendering);
  return bitsPerPixel > kPalettizedDepth && !Listed(kPalettizedRendering);
}

bool TessalyPage::DesktopDepthFits() const { return DepthAllowed(m_desktop.bitsPerPixel); }

bool TessalyPage::CurrentModeAccelerated() const {
  const int16_t driver = AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetCurrD3dDriver);
  // The module is asked by driver number, so the answer changes with the current driver. No answer
  // counts as not accelerated.
  return AnswerOf(Cfg(), &IDirect3DCfgKRO::boIsVideoModeAccelerated, driver) != 0;
}

bool TessalyPage::ModeAllowed(uint32_t bitsPerPixel, uint32_t renderDepths) const {
  // The driver must render at the depth and the listed options must permit it.
  return (renderDepths & platform::display::DepthFlag(bitsPerPixel)) != 0 && DepthAllowed(bitsPerPixel);
}

void TessalyPage::FillModeList(int id, bool compact) {
  platform::ui::ControlState& list = Controls()[id];
  list.items.clear();
  list.selection = -1;
  const D3dDriver* driver = AnswerOf(Cfg(), &IDirect3DCfgKRO::lpd3ddGetCurrD3dDriver);
  // The render depths come from the driver, so without one no mode can be judged and the list
  // stays empty.
  if (driver == nullptr) return;
  const int16_t count = AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetNumDDrawModes);
  const int16_t current = AnswerOf(Cfg(), &IDirect3DCfgKRO::bGetCurrDDrawMode);
  for (int16_t i = 0; i < count; ++i) {
    const DDrawMode* mode = AnswerOf(Cfg(), &IDirect3DCfgKRO::lpddmdeGetDescDDrawMode, i);
    // Skipped modes make rows and numbers differ: if modes 0 and 2 pass and 1 does not, row 1
    // carries 2. If the current mode is skipped, nothing is selected.
    if (mode == nullptr || !ModeAllowed(mode->bitsPerPixel, driver->activeDesc->renderDepths)) continue;
    if (i == current) list.selection = static_cast<int>(list.items.size());
    list.items.push_back({ModeText(*mode, compact), i});
  }
}

intptr_t TessalyPage::SelectedData(int id) const {
  const platform::ui::ControlState& list = Controls()[id];
  // Needs a selected row: -1, as the fill methods leave it when the current entry is not listed,
  // is no valid index.
  return list.items[static_cast<size_t>(list.selection)].data;
}

void TessalyPage::OnSelChange(int id) {
  switch (id) {
    case kIdOptionList: m_options.StoreCurrent(); return;
    case kIdDeviceList:
      // The module must have the new device before AfterDeviceChange runs, so that what is read
      // there belongs to that device.
      static_cast<void>(Cfg().hrSetCurrDDrawDevice(static_cast<int16_t>(SelectedData(id))));
      AfterDeviceChange();
      return;
    case kIdDriverList:
      static_cast<void>(Cfg().hrSetCurrD3dDriver(static_cast<int16_t>(SelectedData(id))));
      AfterDriverChange();
      return;
    // The mode list and the size list have different ids on their pages, but the data of both is
    // taken as a display mode number.
    case kIdModeList:
    case kIdSizeList: static_cast<void>(Cfg().hrSetCurrDDrawMode(static_cast<int16_t>(SelectedData(id)))); return;
    default: return;
  }
}

}  // namespace display_config

// ScreenPage: what the chooser's Glide and OpenGL pages share over their module object (IGlideCfgKRO
// or IOpenGLCfg): windowed at a size of the page's table or full screen at one, and the Test
// button.
#pragma once

#include <span>

#include "display_config/modeprobe/ScreenSizes.h"
#include "display_config/modeprobe/TestDisplay.h"
#include "platform/com/ComRef.h"
#include "platform/display/DisplayTypes.h"
#include "platform/ui/PropertyPage.h"

namespace display_config {

// Holds one reference on its module object; every choice is passed to it at once. Windowed is
// offered only when the module draws in a window and the desktop has 16 bits per pixel.
template <typename Cfg>
class ScreenPage : public platform::ui::PropertyPage {
 public:
  void OnInitDialog() override;

 protected:
  // `fullScreenOffered` false leaves "Full screen" disabled and unchecked after opening. `display`
  // must outlive the page.
  ScreenPage(const platform::ui::PageTemplate& page, platform::com::ComRef<Cfg> cfg, std::span<const ScreenSize> sizes,
             bool fullScreenOffered, const platform::display::DesktopMode& desktop, TestDisplay& display);

 private:
  void OnClicked(int id) override;
  void OnSelChange(int id) override;
  void OnSliderMoved(int id) override;
  void SetWindowedOffered(bool offered);
  void ShowSize();
  // The index of the page's size in the table: -1 (no list entry) or 0 (the slider's) when absent.
  int SizeIndex() const;
  int SliderIndex() const;

  platform::com::ComRef<Cfg> m_cfg;
  std::span<const ScreenSize> m_sizes;
  bool m_fullScreenOffered;
  platform::display::DesktopMode m_desktop;
  TestDisplay& m_display;
  ScreenSize m_size;
};

}  // namespace display_config

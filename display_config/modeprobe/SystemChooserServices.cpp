// SystemChooserServices: the chooser's services on this system: the COM layer's loader, the
// toolkit's sheet view, the display layer and message boxes.
#include "display_config/modeprobe/ChooserServices.h"

#include "display_config/modeprobe/SystemTestDisplay.h"
#include "platform/com/InprocLoader.h"
#include "platform/display/DisplaySystem.h"
#include "platform/log/Log.h"
#include "platform/ui/DialogDisplay.h"
#include "platform/ui/PropertySheetView.h"

namespace display_config {

namespace {

// Ties the chooser to the running system: modules come from the in-process loader, the sheet runs
// in a modal view, and desktop and test display come from the platform. The loader and the test
// display are members, so they last as long as this object; the chooser declares its services
// before its modules, so its module references are released while the loader still exists.
class SystemServices final : public ChooserServices {
 public:
  platform::com::Result CreateModule(const platform::Guid& clsid, const platform::Guid& iid, void** object) override {
    return m_loader.CreateInstance(clsid, nullptr, iid, object);
  }

  platform::ui::DialogResult RunSheet(CDiagModeprobeKRO& sheet) override {
    // Checked before the view is made. Cancel is the answer that makes the chooser give the
    // modules their configuration back.
    if (!platform::ui::OpenDialogDisplay()) {
      platform::Log("modeprobe", "no display: the configuration sheet cannot be shown");
      return platform::ui::DialogResult::Cancel;
    }
    platform::ui::PropertySheetView view(sheet);
    return view.RunModal();
  }

  platform::display::DesktopMode Desktop() override { return platform::display::SystemDisplay().Desktop(); }
  TestDisplay& Display() override { return m_display; }

 private:
  platform::com::InprocLoader m_loader;
  SystemTestDisplay m_display;
};

}  // namespace

std::unique_ptr<ChooserServices> SystemChooserServices() { return std::make_unique<SystemServices>(); }

}  // namespace display_config

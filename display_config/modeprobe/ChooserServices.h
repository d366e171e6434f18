// ChooserServices: what the chooser needs of its surroundings: module objects by class id, the
// sheet run on the screen, the desktop and the test display; and the services of this system.
#pragma once

#include <memory>

#include "display_config/modeprobe/CDiagModeprobeKRO.h"
#include "display_config/modeprobe/TestDisplay.h"
#include "platform/com/Result.h"
#include "platform/display/DisplayTypes.h"
#include "platform/guid/Guid.h"
#include "platform/ui/DialogResult.h"

namespace display_config {

class ChooserServices {
 public:
  virtual ~ChooserServices() = default;

  // Creates an object of `clsid` and hands out its `iid` interface with one reference.
  virtual platform::com::Result CreateModule(const platform::Guid& clsid, const platform::Guid& iid, void** object) = 0;
  // Shows the sheet modally until OK or Cancel.
  virtual platform::ui::DialogResult RunSheet(CDiagModeprobeKRO& sheet) = 0;
  virtual platform::display::DesktopMode Desktop() = 0;
  virtual TestDisplay& Display() = 0;
};

// Modules created from the libraries the registry store names; the sheet in the toolkit's view
// (Cancel, said in the log, when no dialog can be shown); the desktop, test window and wait cursor
// of the display layer; outcomes in message boxes.
std::unique_ptr<ChooserServices> SystemChooserServices();

}  // namespace display_config

// CRenderOptionListBox: the chooser's list of the Direct3D module's render options, a check list
// whose items are the module's option records.
#pragma once

#include <string_view>

#include "display_config/tessaly/IDirect3DCfgKRO.h"
#include "platform/ui/DialogControls.h"

namespace display_config {

// Works on the state of one check-list control (which must outlive it). Each item's data is the
// address of its option record, read and written in place. A required option is never enabled
// and is checked exactly when the driver supports it; a required option it lacks is a warning
// item with kRequiredSuffix after its name. An optional supported option is enabled, checked when
// selected and drawn in bold; an optional unsupported one is disabled, unchecked and grey.
class CRenderOptionListBox {
 public:
  static constexpr std::string_view kRequiredSuffix = "      *** REQUIRED ***";

  explicit CRenderOptionListBox(platform::ui::ControlState& list) : m_list(list) {}

  // Fills the list with the module's listed options, in order, scrolled to the top; true when a
  // required option is unsupported.
  bool Fill(IDirect3DCfgKRO& cfg);
  // The record of the current item, or of every item, takes its check state as its selected flag.
  void StoreCurrent();
  void StoreAll();

 private:
  void Store(size_t index);

  platform::ui::ControlState& m_list;
};

}  // namespace display_config

// ChoiceDialogModel: what a one-list dialog (a caption, a framed drop-down list, OK and Cancel) asks of its model.
// The model holds the fields, validation and results and is tested without any display.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/DialogResult.h"

namespace platform::ui {

struct ChoiceDialogTexts {
  std::string title;   // window caption
  std::string group;   // label of the frame around the list
  std::string ok;      // OK button
  std::string cancel;  // Cancel button
};

// ChoiceDialogModel is implemented by each dialog of this shape; ChoiceDialogView draws it and
// forwards the user's actions. The view calls these from toolkit callbacks: they must not throw.
class ChoiceDialogModel {
 public:
  virtual ~ChoiceDialogModel() = default;
  virtual ChoiceDialogTexts Texts() const = 0;
  // The list entries, in display order.
  virtual std::vector<std::string> Entries() const = 0;
  // The entry selected when the dialog opens; -1 for none.
  virtual int InitialSelection() const = 0;
  // The user picked entry `index` (0-based, within Entries()).
  virtual void OnSelChange(int index) = 0;
  // The user pressed OK; the dialog then closes with DialogResult::Ok.
  virtual void OnOK() = 0;
};

}  // namespace platform::ui

// ChoiceDialogView: the FLTK view of a one-list dialog: draws a ChoiceDialogModel and forwards the user's actions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ChoiceDialogModel.h"
#include "platform/window/FrameImage.h"

class Fl_Window;
class Fl_Choice;
struct Fl_Menu_Item;

namespace platform::ui {

// ChoiceDialogView is a thin, modal window: a frame labelled with the model's group text around a
// drop-down list of its entries, with OK and Cancel beside it. Choosing an entry calls the model's
// OnSelChange; OK calls OnOK and ends with Ok; Cancel, Escape or the window's close box end with
// Cancel. The display must be open (OpenDialogDisplay) before a view is made. The model must
// outlive the view. One thread (the toolkit's).
class ChoiceDialogView {
 public:
  explicit ChoiceDialogView(ChoiceDialogModel& model);
  ~ChoiceDialogView();
  ChoiceDialogView(const ChoiceDialogView&) = delete;
  ChoiceDialogView& operator=(const ChoiceDialogView&) = delete;

  // Shows the window and the model's texts and entries, then waits until they are on screen.
  void Show();
  // Shows the window (when not yet shown) and handles events until the user ends the dialog.
  DialogResult RunModal();
  // The result once the dialog has ended; nullopt while it is open.
  std::optional<DialogResult> Result() const { return m_result; }

  // The user's actions, for the toolkit's callbacks and for scripted runs.
  void ChooseEntry(int index);
  void PressOk();
  void PressCancel();

  // The window's client area as it is on screen; empty when it is not shown.
  FrameImage Capture();

 private:
  void End(DialogResult result);

  ChoiceDialogModel& m_model;
  ChoiceDialogTexts m_texts;
  std::vector<std::string> m_entries;
  std::vector<Fl_Menu_Item> m_items;
  std::unique_ptr<Fl_Window> m_window;
  Fl_Choice* m_choice = nullptr;  // owned by m_window
  std::optional<DialogResult> m_result;
};

}  // namespace platform::ui

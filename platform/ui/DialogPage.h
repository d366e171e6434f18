// DialogPage: a dialog of one page as a plain class: the page's controls and actions, a caption
// that may change, a periodic tick and the end of the dialog. Its view draws it; tests drive it
// without any widget.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/PropertyPage.h"

namespace platform::ui {

// The result a page ends its dialog with is its own number (a dialog returns an int).
class DialogPage : public PropertyPage {
 public:
  // The window's caption, asked again after every action and tick.
  virtual std::string Caption() const = 0;
  // The tick period in milliseconds while the dialog is open (0: no tick); asked after every
  // action and tick, so a page may start and stop its tick.
  virtual int TickPeriodMs() const { return 0; }
  // Called every TickPeriodMs while open; the first tick comes one period after opening.
  virtual void OnTick() {}
  // The user closes the window (its close box or Escape); by default the dialog ends with
  // kCloseResult.
  virtual void OnClose() { EndDialog(kCloseResult); }

  // Ends the dialog with `result` (the first end counts); the view closes once the action or tick
  // that ended it returns.
  void EndDialog(int result) {
    if (!m_result) m_result = result;
  }
  std::optional<int> Result() const { return m_result; }

  static constexpr int kCloseResult = 2;

 protected:
  explicit DialogPage(const PageTemplate& page) : PropertyPage(page) {}

 private:
  std::optional<int> m_result;
};

}  // namespace platform::ui

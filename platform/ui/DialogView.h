// DialogView: the toolkit view of a one-page dialog: the page's controls in a window of the
// template's size, drawn after every action and tick, until the page ends the dialog.
#pragma once

#include <memory>

#include "platform/ui/DialogPage.h"
#include "platform/window/FrameImage.h"

class Fl_Window;

namespace platform::ui {

namespace detail {
class PageWidgets;
}

// A thin, modal window centred on the screen. OnInitDialog runs when the view is made. The
// display must be open (OpenDialogDisplay) before a view is made; the page must outlive it. One
// thread (the toolkit's).
class DialogView {
 public:
  explicit DialogView(DialogPage& page);
  ~DialogView();
  DialogView(const DialogView&) = delete;
  DialogView& operator=(const DialogView&) = delete;

  // Shows the window and waits until it is on screen.
  void Show();
  // Shows the window (when not yet shown) and handles events until the page ends the dialog;
  // returns its result. A lost display ends it with DialogPage::kCloseResult.
  int RunModal();

  // The user's actions through the widgets, for scripted runs.
  void Click(int id);
  // The window's client area as it is on screen; empty when it is not shown.
  FrameImage Capture();

 private:
  // Draws the page and its caption, closes the window when the page has ended, rearms the tick.
  void Refresh();
  static void Tick(void* view);

  DialogPage& m_page;
  std::unique_ptr<Fl_Window> m_window;
  std::unique_ptr<detail::PageWidgets> m_widgets;
  int m_tickPeriodMs = 0;
};

}  // namespace platform::ui

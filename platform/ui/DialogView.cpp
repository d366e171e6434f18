// DialogView: an FLTK window over one page, its tick as a repeated toolkit timeout.
#include "platform/ui/DialogView.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <optional>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/detail/FlWindows.h"
#include "platform/ui/detail/PageWidgets.h"

namespace platform::ui {

// Puts one page in a modal window and keeps the two in step. The callback given to the widgets,
// the close box and the tick all end in Refresh, which draws the page's state, hides the window
// once the page has a result and otherwise adjusts the timeout. The page alone holds the result;
// the view asks for it and never keeps a copy.
DialogView::DialogView(DialogPage& page) : m_page(page) {
  const PageTemplate& layout = m_page.Template();
  m_window = std::make_unique<Fl_Double_Window>(PixelsX(layout.width), PixelsY(layout.height));
  m_widgets = std::make_unique<detail::PageWidgets>(m_page, *m_window, 0, 0, [this] { Refresh(); });
  m_window->end();
  m_window->set_modal();
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Fl::screen_xywh(x, y, width, height, 0);
  m_window->position(x + (width - m_window->w()) / 2, y + (height - m_window->h()) / 2);
  // The close box and Escape reach the window's callback.
  m_window->callback(
      [](Fl_Widget*, void* view) {
        auto* self = static_cast<DialogView*>(view);
        self->m_page.OnClose();
        self->Refresh();
      },
      this);
  m_page.OnInitDialog();
  Refresh();
}

DialogView::~DialogView() {
  // The pending timeout holds a plain pointer to this view, so it must go before the view does.
  Fl::remove_timeout(&DialogView::Tick, this);
  m_widgets.reset();
  m_window.reset();
}

void DialogView::Refresh() {
  m_widgets->Sync();
  m_window->copy_label(m_page.Caption().c_str());
  if (m_page.Result()) {
    // Tick has rearmed the timeout by the time a handler ends the dialog, so it is cancelled here.
    Fl::remove_timeout(&DialogView::Tick, this);
    m_window->hide();
    return;
  }
  const int period = m_page.TickPeriodMs();
  // An unchanged period leaves the running timeout alone; restarting a 500 ms tick on clicks 300
  // ms apart would keep it from ever firing.
  if (period == m_tickPeriodMs) return;
  Fl::remove_timeout(&DialogView::Tick, this);
  m_tickPeriodMs = period;
  if (period > 0) Fl::add_timeout(period / 1000.0, &DialogView::Tick, this);
}

void DialogView::Tick(void* view) {
  auto* self = static_cast<DialogView*>(view);
  // Rearmed first, so the next tick keeps the period however long this one runs.
  Fl::repeat_timeout(self->m_tickPeriodMs / 1000.0, &DialogView::Tick, view);
  self->m_page.OnTick();
  self->Refresh();
}

void DialogView::Show() {
  if (!m_page.Result()) detail::ShowAndWait(*m_window);
}

int DialogView::RunModal() {
  if (!m_page.Result()) detail::ShowAndWait(*m_window);
  while (!m_page.Result()) {
    if (Fl::wait() < 0) m_page.EndDialog(DialogPage::kCloseResult);
  }
  // After a lost display no callback has run Refresh, so the window is hidden here.
  Refresh();
  return *m_page.Result();
}

void DialogView::Click(int id) { m_widgets->Click(id); }

FrameImage DialogView::Capture() { return detail::CaptureWindow(*m_window); }

}  // namespace platform::ui

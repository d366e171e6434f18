// FLTK widgets of the one-list dialog and their callbacks.
#include "platform/ui/ChoiceDialogView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include "platform/ui/detail/FlWindows.h"

namespace platform::ui {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 100;
// The toolkit calls back with a void*; each callback only forwards to the view.
ChoiceDialogView& ViewOf(void* data) { return *static_cast<ChoiceDialogView*>(data); }

}  // namespace

ChoiceDialogView::ChoiceDialogView(ChoiceDialogModel& model)
    : m_model(model), m_texts(model.Texts()), m_entries(model.Entries()) {
  // Menu items point at our own copies of the entries, so no '/' or '&' in an entry is read as
  // a submenu or a shortcut, and the texts live as long as the widgets.
  m_items.resize(m_entries.size() + 1);  // zeroed; the last item ends the menu
  for (size_t i = 0; i < m_entries.size(); ++i) m_items[i].text = m_entries[i].c_str();

  m_window = std::make_unique<Fl_Window>(kWidth, kHeight, m_texts.title.c_str());
  auto* frame = new Fl_Box(FL_ENGRAVED_FRAME, 10, 20, 190, 70, m_texts.group.c_str());
  frame->align(FL_ALIGN_TOP_LEFT);
  m_choice = new Fl_Choice(20, 40, 170, 25);
  m_choice->menu(m_items.data());
  const int selection = model.InitialSelection();
  if (selection >= 0 && static_cast<size_t>(selection) < m_entries.size()) m_choice->value(selection);
  m_choice->callback(
      [](Fl_Widget* widget, void* data) { ViewOf(data).ChooseEntry(static_cast<Fl_Choice*>(widget)->value()); }, this);
  auto* ok = new Fl_Return_Button(215, 20, 75, 25, m_texts.ok.c_str());
  ok->callback([](Fl_Widget*, void* data) { ViewOf(data).PressOk(); }, this);
  auto* cancel = new Fl_Button(215, 55, 75, 25, m_texts.cancel.c_str());
  cancel->callback([](Fl_Widget*, void* data) { ViewOf(data).PressCancel(); }, this);
  m_window->end();
  m_window->set_modal();
  // Escape and the close box reach the window's callback.
  m_window->callback([](Fl_Widget*, void* data) { ViewOf(data).PressCancel(); }, this);
}

ChoiceDialogView::~ChoiceDialogView() = default;

void ChoiceDialogView::Show() { detail::ShowAndWait(*m_window); }

DialogResult ChoiceDialogView::RunModal() { return detail::RunModal(*m_window, m_result); }

void ChoiceDialogView::ChooseEntry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
  if (m_choice->value() != index) m_choice->value(index);
  m_model.OnSelChange(index);
}

void ChoiceDialogView::PressOk() {
  m_model.OnOK();
  End(DialogResult::Ok);
}

void ChoiceDialogView::PressCancel() { End(DialogResult::Cancel); }

void ChoiceDialogView::End(DialogResult result) { detail::EndModal(*m_window, m_result, result); }

FrameImage ChoiceDialogView::Capture() { return detail::CaptureWindow(*m_window); }

}  // namespace platform::ui

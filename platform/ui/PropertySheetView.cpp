// FLTK widgets of the property sheet: tabs made from the pages' templates, their states drawn after
// every action, and the actions forwarded to the pages.
#include "platform/ui/PropertySheetView.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>

#include <algorithm>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/detail/FlWindows.h"
#include "platform/ui/detail/PageWidgets.h"

namespace platform::ui {

namespace {

// Sheet layout in dialog units, around the pages.
constexpr int kMarginUnits = 7;
constexpr int kButtonWidthUnits = 50;
constexpr int kButtonHeightUnits = 14;
constexpr int kButtonGapUnits = 6;
constexpr int kTabHeight = 24;  // pixels

}  // namespace

// Ties a page to its tab. Null widgets mean that the page has not been initialised, which is why
// drawing and OK pass over such a page.
struct PropertySheetView::PageView {
  PropertyPage* page = nullptr;
  Fl_Group* group = nullptr;                     // owned by the tabs
  std::unique_ptr<detail::PageWidgets> widgets;  // made when the page is first shown
};

PropertySheetView::PropertySheetView(PropertySheet& sheet) : m_sheet(sheet) {
  const int margin = PixelsX(kMarginUnits);
  int pageWidth = 0;
  int pageHeight = 0;
  // Width and height are maximised separately, so that pages of 200x100 and 150x180 pixels share
  // an area of 200x180.
  for (const PropertyPage* page : m_sheet.Pages()) {
    pageWidth = std::max(pageWidth, PixelsX(page->Template().width));
    pageHeight = std::max(pageHeight, PixelsY(page->Template().height));
  }
  const int buttonWidth = PixelsX(kButtonWidthUnits);
  const int buttonHeight = PixelsY(kButtonHeightUnits);
  const int width = pageWidth + 2 * margin;
  // Margins are 11 pixels, buttons 75x23 and the gap 9. A 300x200 page gives a width of 322,
  // buttons at y 11 + 24 + 200 + 11 = 246 and a height of 280; Cancel starts at x 236 and OK at
  // 152.
  const int buttonsY = margin + kTabHeight + pageHeight + margin;
  m_window = std::make_unique<Fl_Double_Window>(width, buttonsY + buttonHeight + margin);
  m_window->copy_label(m_sheet.Caption().c_str());
  m_tabs = new Fl_Tabs(margin, margin, pageWidth, kTabHeight + pageHeight);
  m_tabs->labelsize(kDialogFontSize);
  m_tabs->callback([](Fl_Widget*, void* view) { static_cast<PropertySheetView*>(view)->Refresh(); }, this);
  // Makes the window the current group again; without it the buttons below would become children
  // of the tabs.
  m_tabs->end();
  const int cancelX = width - margin - buttonWidth;
  const int okX = cancelX - PixelsX(kButtonGapUnits) - buttonWidth;
  auto* ok = new Fl_Return_Button(okX, buttonsY, buttonWidth, buttonHeight, "OK");
  ok->labelsize(kDialogFontSize);
  ok->callback([](Fl_Widget*, void* view) { static_cast<PropertySheetView*>(view)->PressOk(); }, this);
  auto* cancel = new Fl_Button(cancelX, buttonsY, buttonWidth, buttonHeight, "Cancel");
  cancel->labelsize(kDialogFontSize);
  cancel->callback([](Fl_Widget*, void* view) { static_cast<PropertySheetView*>(view)->PressCancel(); }, this);
  m_window->end();
  m_window->set_modal();
  // Escape and the close box reach the window's callback.
  m_window->callback([](Fl_Widget*, void* view) { static_cast<PropertySheetView*>(view)->PressCancel(); }, this);
  // Builds the first page at once, so its OnInitDialog runs inside this constructor.
  Refresh();
}

PropertySheetView::~PropertySheetView() {
  // Every widget goes now, those of taken-out pages too (the toolkit would delete them at its next
  // wait): their code may live in a library that is unloaded once the view is gone.
  Fl::do_widget_deletion();
  m_window.reset();
}

// Matches the tabs to the sheet's pages in three steps: views of pages that stay are moved into a
// new list, views left behind are retired, and the groups are put in the new order. A page that
// stays keeps its widgets and is not initialised again.
void PropertySheetView::SyncTabs() {
  std::vector<std::unique_ptr<PageView>> next;
  for (PropertyPage* page : m_sheet.Pages()) {
    // Moving a view out leaves a null entry in m_pages, hence the null test in this search and in
    // the loop over the gone pages.
    const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                    [&](const std::unique_ptr<PageView>& view) { return view && view->page == page; });
    if (found != m_pages.end()) {
      next.push_back(std::move(*found));
      continue;
    }
    auto view = std::make_unique<PageView>();
    view->page = page;
    // A new FLTK widget joins the current group, so the tabs are made current while the page's
    // group is created. That group becomes current in turn and has to be ended before the tabs
    // are.
    m_tabs->begin();
    view->group = new Fl_Group(m_tabs->x(), m_tabs->y() + kTabHeight, m_tabs->w(), m_tabs->h() - kTabHeight);
    view->group->box(FL_THIN_UP_BOX);
    view->group->labelsize(kDialogFontSize);
    view->group->copy_label(std::string(page->Template().title).c_str());
    view->group->end();
    m_tabs->end();
    next.push_back(std::move(view));
  }
  for (std::unique_ptr<PageView>& gone : m_pages) {
    if (!gone) continue;
    m_tabs->remove(gone->group);
    // Deletion is put off until the toolkit's next wait, because the action that took the page out
    // may still be running in a callback of one of these widgets.
    Fl::delete_widget(gone->group);
    m_retired.push_back(std::move(gone));
  }
  m_pages = std::move(next);
  Fl_Widget* shown = m_tabs->value();
  // Inserting a group that is already a child moves it. With tabs A, C and a new B for pages A, B,
  // C, step 1 moves B in front of C.
  for (size_t i = 0; i < m_pages.size(); ++i) m_tabs->insert(*m_pages[i]->group, static_cast<int>(i));
  // find returns the number of children when the widget is not among them. The user's tab stays in
  // front if it survived; otherwise the first page is shown.
  const bool stillShown = shown != nullptr && m_tabs->find(shown) < m_tabs->children();
  if (!m_pages.empty()) m_tabs->value(stillShown ? shown : m_pages[0]->group);
  m_tabs->redraw();
}

void PropertySheetView::Build(PageView& view) {
  // The widgets exist before OnInitDialog runs; the Sync that follows in Refresh draws the state
  // it sets.
  view.widgets = std::make_unique<detail::PageWidgets>(*view.page, *view.group, view.group->x(), view.group->y(),
                                                       [this] { Refresh(); });
  view.page->OnInitDialog();
}

void PropertySheetView::Refresh() {
  // The tabs come first, since the page shown may have changed with them, and that is the page to
  // build.
  SyncTabs();
  if (PageView* shown = Shown(); shown != nullptr && !shown->widgets) Build(*shown);
  // Built pages behind other tabs are drawn too, as an action on one page may change the state of
  // another.
  for (const std::unique_ptr<PageView>& view : m_pages)
    if (view->widgets) view->widgets->Sync();
}

PropertySheetView::PageView* PropertySheetView::Shown() const {
  const Fl_Widget* shown = m_tabs->value();
  for (const std::unique_ptr<PageView>& view : m_pages)
    if (view->group == shown) return view.get();
  return nullptr;
}

// Null when no page is shown or its widgets are not made; the scripted actions then do nothing.
detail::PageWidgets* PropertySheetView::ShownWidgets() const {
  PageView* shown = Shown();
  return shown == nullptr ? nullptr : shown->widgets.get();
}

void PropertySheetView::Show() { detail::ShowAndWait(*m_window); }

DialogResult PropertySheetView::RunModal() { return detail::RunModal(*m_window, m_result); }

void PropertySheetView::SelectPage(size_t index) {
  if (index >= m_pages.size()) return;
  m_tabs->value(m_pages[index]->group);
  // Setting the tab from code does not run its callback, and it is the callback's Refresh that
  // builds a page on its first showing.
  m_tabs->do_callback();
}

void PropertySheetView::Click(int id) {
  if (detail::PageWidgets* shown = ShownWidgets()) shown->Click(id);
}

void PropertySheetView::SelectItem(int id, int index) {
  if (detail::PageWidgets* shown = ShownWidgets()) shown->SelectItem(id, index);
}

void PropertySheetView::MoveSlider(int id, int position) {
  if (detail::PageWidgets* shown = ShownWidgets()) shown->MoveSlider(id, position);
}

void PropertySheetView::ClickCheckItem(int id, int index, bool onBox) {
  if (detail::PageWidgets* shown = ShownWidgets()) shown->ClickCheckItem(id, index, onBox);
}

void PropertySheetView::PressOk() {
  // A page whose tab was never opened has not run OnInitDialog, so it gets no OnOK either.
  for (const std::unique_ptr<PageView>& view : m_pages)
    if (view->widgets) view->page->OnOK();
  End(DialogResult::Ok);
}

void PropertySheetView::PressCancel() { End(DialogResult::Cancel); }

void PropertySheetView::End(DialogResult result) { detail::EndModal(*m_window, m_result, result); }

std::vector<std::string> PropertySheetView::PageTitles() const {
  std::vector<std::string> titles;
  for (const std::unique_ptr<PageView>& view : m_pages) titles.emplace_back(view->group->label());
  return titles;
}

size_t PropertySheetView::CurrentPage() const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i]->group == m_tabs->value()) return i;
  // Also the answer when there are no pages, so 0 does not prove that a page exists.
  return 0;
}

FrameImage PropertySheetView::Capture() { return detail::CaptureWindow(*m_window); }

}  // namespace platform::ui

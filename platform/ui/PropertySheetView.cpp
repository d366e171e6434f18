// FLTK widgets of the property sheet: tabs made from the pages' templates, their states drawn after
// every action, and the actions forwarded to the pages.
#include "platform/ui/PropertySheetView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/detail/CheckListWidget.h"
#include "platform/ui/detail/FlWindows.h"

namespace platform::ui {

namespace {

// Sheet layout in dialog units, around the pages.
constexpr int kMarginUnits = 7;
constexpr int kButtonWidthUnits = 50;
constexpr int kButtonHeightUnits = 14;
constexpr int kButtonGapUnits = 6;
constexpr int kTabHeight = 24;  // pixels
// A closed drop-down list is one line high; its template height includes the dropped list.
constexpr int kDropDownHeightUnits = 13;

// A frame with its text on the top edge.
class GroupFrame final : public Fl_Box {
 public:
  GroupFrame(int x, int y, int width, int height) : Fl_Box(x, y, width, height) {}

  void draw() override {
    const int half = labelsize() / 2;
    fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
    if (label() == nullptr || *label() == '\0') return;
    fl_font(labelfont(), labelsize());
    const int textWidth = static_cast<int>(fl_width(label()));
    const int textX = x() + PixelsX(2);
    fl_color(parent() != nullptr ? parent()->color() : color());
    fl_rectf(textX - 2, y(), textWidth + 4, labelsize() + 1);
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    fl_draw(label(), textX, y(), textWidth, labelsize() + 1, FL_ALIGN_LEFT);
  }
};

// Our own copies of a drop-down list's texts, so no '/' or '&' in a text is read as a submenu or a
// shortcut, and the texts live as long as the widget shows them.
struct ChoiceMenu {
  std::vector<std::string> texts;
  std::vector<Fl_Menu_Item> items;
};

std::vector<std::string> TextsOf(const std::vector<ListItem>& items) {
  std::vector<std::string> texts;
  for (const ListItem& item : items) texts.push_back(item.text);
  return texts;
}

void SetLabel(Fl_Widget& widget, const std::string& text) {
  if (widget.label() != nullptr && text == widget.label()) return;
  widget.copy_label(text.c_str());
  widget.redraw();
}

void SyncChoice(Fl_Choice& choice, ChoiceMenu& menu, const ControlState& state) {
  std::vector<std::string> texts = TextsOf(state.items);
  if (texts != menu.texts || menu.items.empty()) {
    menu.texts = std::move(texts);
    menu.items.assign(menu.texts.size() + 1, Fl_Menu_Item{});  // the last item ends the menu
    for (size_t i = 0; i < menu.texts.size(); ++i) {
      menu.items[i].text = menu.texts[i].c_str();
      menu.items[i].labelsize_ = kDialogFontSize;
    }
    choice.menu(menu.items.data());
  }
  choice.value(state.selection);
  choice.redraw();
}

void SyncBrowser(Fl_Hold_Browser& browser, const ControlState& state) {
  bool same = browser.size() == static_cast<int>(state.items.size());
  for (int line = 1; same && line <= browser.size(); ++line)
    same = state.items[static_cast<size_t>(line - 1)].text == browser.text(line);
  if (!same) {
    browser.clear();
    for (const ListItem& item : state.items) browser.add(item.text.c_str());
  }
  browser.value(state.selection + 1);
}

void SyncSlider(Fl_Slider& slider, const SliderState& state) {
  slider.bounds(state.minimum, state.maximum);
  slider.value(state.position);
}

Fl_Widget* MakeWidget(const ControlTemplate& control, const PixelRect& at) {
  switch (control.kind) {
    case ControlKind::kGroupBox: return new GroupFrame(at.x, at.y, at.width, at.height);
    case ControlKind::kRadioButton: return new Fl_Round_Button(at.x, at.y, at.width, at.height);
    case ControlKind::kPushLikeRadio: {
      auto* button = new Fl_Button(at.x, at.y, at.width, at.height);
      button->type(FL_TOGGLE_BUTTON);
      return button;
    }
    case ControlKind::kPushButton: return new Fl_Button(at.x, at.y, at.width, at.height);
    case ControlKind::kDropDownList: return new Fl_Choice(at.x, at.y, at.width, PixelsY(kDropDownHeightUnits));
    case ControlKind::kListBox: {
      auto* list = new Fl_Hold_Browser(at.x, at.y, at.width, at.height);
      list->format_char(0);
      return list;
    }
    case ControlKind::kCheckList: return new detail::CheckListWidget(at.x, at.y, at.width, at.height);
    case ControlKind::kSlider: {
      auto* slider = new Fl_Slider(at.x, at.y, at.width, at.height);
      slider->type(FL_HOR_NICE_SLIDER);
      slider->step(1);
      return slider;
    }
    case ControlKind::kStaticText: return new Fl_Box(at.x, at.y, at.width, at.height);
    case ControlKind::kPicture: return new Fl_Box(FL_THIN_DOWN_BOX, at.x, at.y, at.width, at.height, nullptr);
  }
  return nullptr;
}

}  // namespace

// What a control's callback needs to reach its page.
struct PropertySheetView::Binding {
  PropertySheetView* view = nullptr;
  PageView* page = nullptr;
  int id = kNoControlId;
  ControlKind kind = ControlKind::kStaticText;
};

struct PropertySheetView::PageView {
  PropertyPage* page = nullptr;
  Fl_Group* group = nullptr;  // owned by the tabs
  bool built = false;
  uint32_t redraws = 0;
  std::map<int, Fl_Widget*> widgets;  // owned by the group
  std::map<int, ChoiceMenu> menus;
  std::list<Binding> bindings;
};

namespace {

// Draws one made page's controls as their states say.
void SyncPage(PropertySheetView::PageView& view) {
  for (const ControlTemplate& control : view.page->Template().controls) {
    if (control.id == kNoControlId) continue;
    Fl_Widget& widget = *view.widgets.at(control.id);
    const ControlState& state = view.page->Controls()[control.id];
    if (state.enabled)
      widget.activate();
    else
      widget.deactivate();
    switch (control.kind) {
      case ControlKind::kRadioButton:
      case ControlKind::kPushLikeRadio:
        static_cast<Fl_Button&>(widget).value(state.checked ? 1 : 0);
        SetLabel(widget, state.text);
        break;
      case ControlKind::kDropDownList:
        SyncChoice(static_cast<Fl_Choice&>(widget), view.menus[control.id], state);
        break;
      case ControlKind::kListBox: SyncBrowser(static_cast<Fl_Hold_Browser&>(widget), state); break;
      case ControlKind::kCheckList:
        static_cast<detail::CheckListWidget&>(widget).SetItems(state.checkItems, state.selection, state.topIndex);
        break;
      case ControlKind::kSlider: SyncSlider(static_cast<Fl_Slider&>(widget), state.slider); break;
      default: SetLabel(widget, state.text); break;
    }
  }
  if (view.page->Controls().Redraws() != view.redraws) {
    view.redraws = view.page->Controls().Redraws();
    view.group->redraw();
  }
}

}  // namespace

PropertySheetView::PropertySheetView(PropertySheet& sheet) : m_sheet(sheet) {
  const int margin = PixelsX(kMarginUnits);
  int pageWidth = 0;
  int pageHeight = 0;
  for (const PropertyPage* page : m_sheet.Pages()) {
    pageWidth = std::max(pageWidth, PixelsX(page->Template().width));
    pageHeight = std::max(pageHeight, PixelsY(page->Template().height));
  }
  const int buttonWidth = PixelsX(kButtonWidthUnits);
  const int buttonHeight = PixelsY(kButtonHeightUnits);
  const int width = pageWidth + 2 * margin;
  const int buttonsY = margin + kTabHeight + pageHeight + margin;
  m_window = std::make_unique<Fl_Double_Window>(width, buttonsY + buttonHeight + margin);
  m_window->copy_label(m_sheet.Caption().c_str());
  m_tabs = new Fl_Tabs(margin, margin, pageWidth, kTabHeight + pageHeight);
  m_tabs->labelsize(kDialogFontSize);
  m_tabs->callback([](Fl_Widget*, void* view) { static_cast<PropertySheetView*>(view)->Refresh(); }, this);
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
  Refresh();
}

PropertySheetView::~PropertySheetView() {
  // Every widget goes now, those of taken-out pages too (the toolkit would delete them at its next
  // wait): their code may live in a library that is unloaded once the view is gone.
  Fl::do_widget_deletion();
  m_window.reset();
}

void PropertySheetView::SyncTabs() {
  std::vector<std::unique_ptr<PageView>> next;
  for (PropertyPage* page : m_sheet.Pages()) {
    const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                    [&](const std::unique_ptr<PageView>& view) { return view && view->page == page; });
    if (found != m_pages.end()) {
      next.push_back(std::move(*found));
      continue;
    }
    auto view = std::make_unique<PageView>();
    view->page = page;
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
    Fl::delete_widget(gone->group);
    m_retired.push_back(std::move(gone));
  }
  m_pages = std::move(next);
  Fl_Widget* shown = m_tabs->value();
  for (size_t i = 0; i < m_pages.size(); ++i) m_tabs->insert(*m_pages[i]->group, static_cast<int>(i));
  const bool stillShown = shown != nullptr && m_tabs->find(shown) < m_tabs->children();
  if (!m_pages.empty()) m_tabs->value(stillShown ? shown : m_pages[0]->group);
  m_tabs->redraw();
}

void PropertySheetView::Build(PageView& view) {
  const Fl_Group& group = *view.group;
  view.group->begin();
  for (const ControlTemplate& control : view.page->Template().controls) {
    PixelRect at = ToPixels(control.rect);
    at.x += group.x();
    at.y += group.y();
    Fl_Widget* widget = MakeWidget(control, at);
    widget->labelsize(kDialogFontSize);
    if (control.kind == ControlKind::kStaticText) widget->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
    if (control.kind == ControlKind::kRadioButton) widget->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    if (auto* text = dynamic_cast<Fl_Choice*>(widget)) text->textsize(kDialogFontSize);
    if (auto* text = dynamic_cast<Fl_Browser*>(widget)) text->textsize(kDialogFontSize);
    if (control.id == kNoControlId) continue;
    view.widgets[control.id] = widget;
    Binding& binding = view.bindings.emplace_back(Binding{this, &view, control.id, control.kind});
    widget->callback(&PropertySheetView::WidgetCallback, &binding);
    if (auto* list = dynamic_cast<detail::CheckListWidget*>(widget)) {
      list->SetClickHandler([this, page = view.page, id = control.id](int index, bool onBox) {
        page->ClickCheckItem(id, index, onBox);
        Refresh();
      });
    }
  }
  view.group->end();
  view.built = true;
  view.page->OnInitDialog();
}

void PropertySheetView::Refresh() {
  SyncTabs();
  if (PageView* shown = Shown(); shown != nullptr && !shown->built) Build(*shown);
  for (const std::unique_ptr<PageView>& view : m_pages)
    if (view->built) SyncPage(*view);
}

void PropertySheetView::WidgetCallback(Fl_Widget* widget, void* binding) {
  const Binding& bound = *static_cast<Binding*>(binding);
  bound.view->Act(bound, *widget);
}

void PropertySheetView::Act(const Binding& binding, Fl_Widget& widget) {
  PropertyPage& page = *binding.page->page;
  switch (binding.kind) {
    case ControlKind::kRadioButton:
    case ControlKind::kPushLikeRadio:
    case ControlKind::kPushButton: page.Click(binding.id); break;
    case ControlKind::kDropDownList: page.SelectItem(binding.id, static_cast<Fl_Choice&>(widget).value()); break;
    case ControlKind::kListBox: page.SelectItem(binding.id, static_cast<Fl_Hold_Browser&>(widget).value() - 1); break;
    case ControlKind::kSlider:
      page.MoveSlider(binding.id, static_cast<int>(std::lround(static_cast<Fl_Slider&>(widget).value())));
      break;
    default: return;
  }
  Refresh();
}

PropertySheetView::PageView* PropertySheetView::Shown() const {
  const Fl_Widget* shown = m_tabs->value();
  for (const std::unique_ptr<PageView>& view : m_pages)
    if (view->group == shown) return view.get();
  return nullptr;
}

Fl_Widget* PropertySheetView::ShownWidget(int id) const {
  const PageView* shown = Shown();
  if (shown == nullptr) return nullptr;
  const auto found = shown->widgets.find(id);
  return found == shown->widgets.end() || !found->second->active_r() ? nullptr : found->second;
}

void PropertySheetView::Show() { detail::ShowAndWait(*m_window); }

DialogResult PropertySheetView::RunModal() { return detail::RunModal(*m_window, m_result); }

void PropertySheetView::SelectPage(size_t index) {
  if (index >= m_pages.size()) return;
  m_tabs->value(m_pages[index]->group);
  m_tabs->do_callback();
}

void PropertySheetView::Click(int id) {
  Fl_Widget* widget = ShownWidget(id);
  if (widget == nullptr) return;
  if (auto* button = dynamic_cast<Fl_Button*>(widget); button != nullptr && button->type() == FL_TOGGLE_BUTTON)
    button->value(button->value() == 0 ? 1 : 0);
  widget->do_callback();
}

void PropertySheetView::SelectItem(int id, int index) {
  Fl_Widget* widget = ShownWidget(id);
  if (auto* choice = dynamic_cast<Fl_Choice*>(widget))
    choice->value(index);
  else if (auto* list = dynamic_cast<Fl_Hold_Browser*>(widget))
    list->value(index + 1);
  else
    return;
  widget->do_callback();
}

void PropertySheetView::MoveSlider(int id, int position) {
  auto* slider = dynamic_cast<Fl_Slider*>(ShownWidget(id));
  if (slider == nullptr) return;
  slider->value(position);
  slider->do_callback();
}

void PropertySheetView::ClickCheckItem(int id, int index, bool onBox) {
  if (auto* list = dynamic_cast<detail::CheckListWidget*>(ShownWidget(id))) list->ClickItem(index, onBox);
}

void PropertySheetView::PressOk() {
  for (const std::unique_ptr<PageView>& view : m_pages)
    if (view->built) view->page->OnOK();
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
  return 0;
}

FrameImage PropertySheetView::Capture() { return detail::CaptureWindow(*m_window); }

}  // namespace platform::ui

// PageWidgets: FLTK widgets of a page's controls, their drawing from the control states, and the
// user's actions forwarded to the page.
#include "platform/ui/detail/PageWidgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/fl_draw.H>

#include <cmath>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/detail/CheckListWidget.h"

namespace platform::ui::detail {

namespace {

// A closed drop-down list is one line high; its template height includes the dropped list.
constexpr int kDropDownHeightUnits = 13;

// A frame with its text on the top edge.
class GroupFrame final : public Fl_Box {
 public:
  GroupFrame(int x, int y, int width, int height) : Fl_Box(x, y, width, height) {}

  // The frame starts half a label height down, so its top line runs through the middle of the
  // text: with a label size of 12 it begins 6 pixels below y() and is 6 pixels shorter than the
  // widget.
  void draw() override {
    const int half = labelsize() / 2;
    fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
    if (label() == nullptr || *label() == '\0') return;
    fl_font(labelfont(), labelsize());
    const int textWidth = static_cast<int>(fl_width(label()));
    const int textX = x() + PixelsX(2);
    // The strip behind the text is filled in the parent's colour, with 2 pixels to spare on either
    // side, to interrupt the frame line; without it the line would cross the letters.
    fl_color(parent() != nullptr ? parent()->color() : color());
    fl_rectf(textX - 2, y(), textWidth + 4, labelsize() + 1);
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    fl_draw(label(), textX, y(), textWidth, labelsize() + 1, FL_ALIGN_LEFT);
  }
};

std::vector<std::string> TextsOf(const std::vector<ListItem>& items) {
  std::vector<std::string> texts;
  for (const ListItem& item : items) texts.push_back(item.text);
  return texts;
}

// copy_label gives the widget its own copy, so the caller's string may change or go away
// afterwards. An unchanged label is left alone to avoid a needless repaint.
void SetLabel(Fl_Widget& widget, const std::string& text) {
  if (widget.label() != nullptr && text == widget.label()) return;
  widget.copy_label(text.c_str());
  widget.redraw();
}

void SyncChoice(Fl_Choice& choice, PageWidgets::ChoiceMenu& menu, const ControlState& state) {
  std::vector<std::string> texts = TextsOf(state.items);
  // The menu is rebuilt only when the texts differ. The test for empty items covers the first call
  // with an empty list: the texts are then equal already, but the widget still needs its end item.
  if (texts != menu.texts || menu.items.empty()) {
    menu.texts = std::move(texts);
    menu.items.assign(menu.texts.size() + 1, Fl_Menu_Item{});  // the last item ends the menu
    for (size_t i = 0; i < menu.texts.size(); ++i) {
      // The items point into menu.texts, so the texts must be in their final place before this
      // loop and must not change without a rebuild. Three texts give four items, the fourth with a
      // null text as the end mark.
      menu.items[i].text = menu.texts[i].c_str();
      menu.items[i].labelsize_ = kDialogFontSize;
    }
    // The widget keeps this pointer and does not copy the array. Installing a menu also resets the
    // chosen item, which is why the selection is set after it.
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

void SyncProgress(Fl_Progress& bar, const SliderState& state) {
  bar.minimum(static_cast<float>(state.minimum));
  bar.maximum(static_cast<float>(state.maximum));
  bar.value(static_cast<float>(state.position));
}

// Rewriting the value would move the field's cursor, so an unchanged text is skipped.
void SyncOutput(Fl_Output& output, const std::string& text) {
  if (output.value() != nullptr && text == output.value()) return;
  output.value(text.c_str());
}

Fl_Widget* MakeButton(const ControlTemplate& control, const PixelRect& at) {
  switch (control.kind) {
    case ControlKind::kRadioButton: return new Fl_Round_Button(at.x, at.y, at.width, at.height);
    case ControlKind::kCheckBox: return new Fl_Check_Button(at.x, at.y, at.width, at.height);
    case ControlKind::kPushLikeRadio: {
      auto* button = new Fl_Button(at.x, at.y, at.width, at.height);
      // A toggle button stays down after a click, as a chosen radio button should; Click also
      // recognises this type and flips the value itself.
      button->type(FL_TOGGLE_BUTTON);
      return button;
    }
    default: return new Fl_Button(at.x, at.y, at.width, at.height);
  }
}

Fl_Widget* MakeWidget(const ControlTemplate& control, const PixelRect& at) {
  switch (control.kind) {
    case ControlKind::kGroupBox: return new GroupFrame(at.x, at.y, at.width, at.height);
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox:
    case ControlKind::kPushLikeRadio:
    case ControlKind::kPushButton: return MakeButton(control, at);
    case ControlKind::kDropDownList: return new Fl_Choice(at.x, at.y, at.width, PixelsY(kDropDownHeightUnits));
    case ControlKind::kListBox: {
      auto* list = new Fl_Hold_Browser(at.x, at.y, at.width, at.height);
      // Turns off the browser's format codes, so an '@' at the start of an item is shown as text.
      list->format_char(0);
      return list;
    }
    case ControlKind::kCheckList: return new CheckListWidget(at.x, at.y, at.width, at.height);
    case ControlKind::kSlider: {
      auto* slider = new Fl_Slider(at.x, at.y, at.width, at.height);
      slider->type(FL_HOR_NICE_SLIDER);
      // The slider moves in whole positions, as the page takes integers.
      slider->step(1);
      return slider;
    }
    case ControlKind::kStaticText: return new Fl_Box(at.x, at.y, at.width, at.height);
    case ControlKind::kEditText: return new Fl_Output(at.x, at.y, at.width, at.height);
    case ControlKind::kProgressBar: {
      auto* bar = new Fl_Progress(at.x, at.y, at.width, at.height);
      bar->selection_color(FL_SELECTION_COLOR);
      return bar;
    }
    case ControlKind::kPicture: return new Fl_Box(FL_THIN_DOWN_BOX, at.x, at.y, at.width, at.height, nullptr);
  }
  // The constructor dereferences the result, so each kind used in a template needs a case above.
  return nullptr;
}

void Style(Fl_Widget& widget, ControlKind kind) {
  widget.labelsize(kDialogFontSize);
  if (kind == ControlKind::kStaticText) widget.align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  if (kind == ControlKind::kRadioButton || kind == ControlKind::kCheckBox)
    widget.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  // The label size does not reach the text inside a widget, which has a size of its own. The
  // Fl_Browser cast covers both the plain list and the check list.
  if (auto* text = dynamic_cast<Fl_Choice*>(&widget)) text->textsize(kDialogFontSize);
  if (auto* text = dynamic_cast<Fl_Browser*>(&widget)) text->textsize(kDialogFontSize);
  if (auto* text = dynamic_cast<Fl_Output*>(&widget)) text->textsize(kDialogFontSize);
}

}  // namespace

// Widgets created between begin() and end() join the group, which then owns and deletes them.
// Template positions are converted to pixels before the offset is added: a control at pixel (10,
// 20) with offset (5, 30) lands at (15, 50).
PageWidgets::PageWidgets(PropertyPage& page, Fl_Group& group, int x, int y, std::function<void()> afterAction)
    : m_page(page), m_group(group), m_afterAction(std::move(afterAction)) {
  m_group.begin();
  for (const ControlTemplate& control : m_page.Template().controls) {
    PixelRect at = ToPixels(control.rect);
    Fl_Widget* widget = MakeWidget(control, {at.x + x, at.y + y, at.width, at.height});
    Style(*widget, control.kind);
    // A control without an id has no state to follow: it gets its template text once, no callback,
    // and Sync passes over it.
    if (control.id == kNoControlId) {
      if (!control.text.empty()) widget->copy_label(std::string(control.text).c_str());
      continue;
    }
    // Ids must be unique within a template, since the map keeps one widget per id and Sync casts
    // that widget by the control's kind.
    m_widgets[control.id] = widget;
    // The toolkit keeps the address of this binding. A std::list never moves its elements as it
    // grows, whereas a vector could leave earlier callbacks with dangling pointers.
    Binding& binding = m_bindings.emplace_back(Binding{this, control.id, control.kind});
    widget->callback(&PageWidgets::Callback, &binding);
    // A check list reports an index and whether the box was hit, which the plain callback cannot
    // carry, so it gets its own handler. The handler holds `this`, so the object must stay at its
    // address.
    if (auto* list = dynamic_cast<CheckListWidget*>(widget)) {
      list->SetClickHandler([this, id = control.id](int index, bool onBox) {
        m_page.ClickCheckItem(id, index, onBox);
        m_afterAction();
      });
    }
  }
  m_group.end();
}

// Defined here because destroying the menus needs the complete Fl_Menu_Item, which the header only
// declares. The widgets are not deleted here.
PageWidgets::~PageWidgets() = default;

// Copies the page's state into the widgets. Setting a value from code does not run a widget's
// callback, so a sync cannot come back to the page as a user action. The casts rely on MakeWidget
// having chosen the class from the same kind.
void PageWidgets::Sync() {
  for (const ControlTemplate& control : m_page.Template().controls) {
    if (control.id == kNoControlId) continue;
    Fl_Widget& widget = *m_widgets.at(control.id);
    const ControlState& state = m_page.Controls()[control.id];
    if (state.enabled)
      widget.activate();
    else
      widget.deactivate();
    if (state.visible)
      widget.show();
    else
      widget.hide();
    switch (control.kind) {
      case ControlKind::kRadioButton:
      case ControlKind::kCheckBox:
      case ControlKind::kPushLikeRadio:
        static_cast<Fl_Button&>(widget).value(state.checked ? 1 : 0);
        SetLabel(widget, state.text);
        break;
      case ControlKind::kDropDownList: SyncChoice(static_cast<Fl_Choice&>(widget), m_menus[control.id], state); break;
      case ControlKind::kListBox: SyncBrowser(static_cast<Fl_Hold_Browser&>(widget), state); break;
      case ControlKind::kCheckList:
        static_cast<CheckListWidget&>(widget).SetItems(state.checkItems, state.selection, state.topIndex);
        break;
      case ControlKind::kSlider: SyncSlider(static_cast<Fl_Slider&>(widget), state.slider); break;
      case ControlKind::kProgressBar: SyncProgress(static_cast<Fl_Progress&>(widget), state.slider); break;
      case ControlKind::kEditText: SyncOutput(static_cast<Fl_Output&>(widget), state.text); break;
      default: SetLabel(widget, state.text); break;
    }
  }
  // The page's counter is compared for difference only, so several redraw requests between two
  // syncs cost one repaint of the group.
  if (m_page.Controls().Redraws() != m_redraws) {
    m_redraws = m_page.Controls().Redraws();
    m_group.redraw();
  }
}

// The toolkit takes a plain function and one pointer; the binding behind that pointer leads back
// to the object and the control.
void PageWidgets::Callback(Fl_Widget* widget, void* binding) {
  const Binding& bound = *static_cast<Binding*>(binding);
  bound.owner->Act(bound, *widget);
}

// By now the widget has changed its own value. For buttons the page is told only of the click, and
// its state decides what the next Sync shows. Kinds without a case return early, so m_afterAction
// does not run for them.
void PageWidgets::Act(const Binding& binding, Fl_Widget& widget) {
  switch (binding.kind) {
    case ControlKind::kRadioButton:
    case ControlKind::kCheckBox:
    case ControlKind::kPushLikeRadio:
    case ControlKind::kPushButton: m_page.Click(binding.id); break;
    case ControlKind::kDropDownList: m_page.SelectItem(binding.id, static_cast<Fl_Choice&>(widget).value()); break;
    case ControlKind::kListBox: m_page.SelectItem(binding.id, static_cast<Fl_Hold_Browser&>(widget).value() - 1); break;
    case ControlKind::kSlider:
      // The slider holds a double; rounding turns 6.9999 into 7, where a bare cast would give 6.
      m_page.MoveSlider(binding.id, static_cast<int>(std::lround(static_cast<Fl_Slider&>(widget).value())));
      break;
    default: return;
  }
  m_afterAction();
}

// An unknown id gives null. active_r() also counts disabled parents, but visible() looks at the
// widget's own flag only, so a control inside a hidden group is still found.
Fl_Widget* PageWidgets::ActiveWidget(int id) const {
  const auto found = m_widgets.find(id);
  return found == m_widgets.end() || !found->second->active_r() || !found->second->visible() ? nullptr : found->second;
}

void PageWidgets::Click(int id) {
  Fl_Widget* widget = ActiveWidget(id);
  if (widget == nullptr) return;
  // do_callback() does not change the value as a mouse click would, so a toggle is flipped first.
  if (auto* button = dynamic_cast<Fl_Button*>(widget); button != nullptr && button->type() == FL_TOGGLE_BUTTON)
    button->value(button->value() == 0 ? 1 : 0);
  widget->do_callback();
}

void PageWidgets::SelectItem(int id, int index) {
  Fl_Widget* widget = ActiveWidget(id);
  if (auto* choice = dynamic_cast<Fl_Choice*>(widget))
    choice->value(index);
  else if (auto* list = dynamic_cast<Fl_Hold_Browser*>(widget))
    list->value(index + 1);
  else
    return;
  widget->do_callback();
}

void PageWidgets::MoveSlider(int id, int position) {
  auto* slider = dynamic_cast<Fl_Slider*>(ActiveWidget(id));
  if (slider == nullptr) return;
  slider->value(position);
  slider->do_callback();
}

void PageWidgets::ClickCheckItem(int id, int index, bool onBox) {
  // Goes through ClickItem because a check list's clicks reach the page by its handler; Act
  // ignores its callback.
  if (auto* list = dynamic_cast<CheckListWidget*>(ActiveWidget(id))) list->ClickItem(index, onBox);
}

}  // namespace platform::ui::detail

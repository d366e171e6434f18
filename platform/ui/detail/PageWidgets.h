// PageWidgets: the toolkit widgets of one page's controls: made from its template, drawn as the
// control states say, and forwarding the user's actions to the page.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/PropertyPage.h"

class Fl_Group;
class Fl_Widget;
struct Fl_Menu_Item;

namespace platform::ui::detail {

// Made inside the group being built (widgets belong to it); every forwarded action is followed by
// `afterAction`, which redraws. The page must outlive the widgets. One thread (the toolkit's).
class PageWidgets {
 public:
  // Places the controls at the template's positions, offset by (x, y) pixels.
  PageWidgets(PropertyPage& page, Fl_Group& group, int x, int y, std::function<void()> afterAction);
  ~PageWidgets();
  PageWidgets(const PageWidgets&) = delete;
  PageWidgets& operator=(const PageWidgets&) = delete;

  PropertyPage& Page() const { return m_page; }
  // Draws every control as its state says.
  void Sync();

  // The user's actions through the widgets, for scripted runs; nothing happens on a disabled one.
  void Click(int id);
  void SelectItem(int id, int index);
  void MoveSlider(int id, int position);
  void ClickCheckItem(int id, int index, bool onBox);

  // Our own copies of a drop-down list's texts, so no '/' or '&' in a text is read as a submenu or
  // a shortcut, and the texts live as long as the widget shows them.
  struct ChoiceMenu {
    std::vector<std::string> texts;
    std::vector<Fl_Menu_Item> items;
  };

 private:
  struct Binding {
    PageWidgets* owner = nullptr;
    int id = kNoControlId;
    ControlKind kind = ControlKind::kStaticText;
  };

  static void Callback(Fl_Widget* widget, void* binding);
  void Act(const Binding& binding, Fl_Widget& widget);
  // The widget of control `id` when it is enabled; null otherwise.
  Fl_Widget* ActiveWidget(int id) const;

  PropertyPage& m_page;
  Fl_Group& m_group;
  std::function<void()> m_afterAction;
  std::map<int, Fl_Widget*> m_widgets;  // owned by the group
  std::map<int, ChoiceMenu> m_menus;
  std::list<Binding> m_bindings;
  uint32_t m_redraws = 0;
};

}  // namespace platform::ui::detail

// CheckListWidget: the toolkit widget of a check list: a list whose items carry a check box and
// are drawn by their look (grey, bold, or a warning on red with its suffix).
#pragma once

#include <FL/Fl_Hold_Browser.H>

#include <functional>
#include <vector>

#include "platform/ui/DialogControls.h"

namespace platform::ui::detail {

// Shows the items it is given and reports clicks (item index, on the check box or not) and the
// keyboard (arrows move the current item, space clicks its box); it never changes an item itself:
// the owner sets the items again after each report.
class CheckListWidget final : public Fl_Hold_Browser {
 public:
  using ClickHandler = std::function<void(int index, bool onBox)>;

  CheckListWidget(int x, int y, int width, int height);

  void SetItems(const std::vector<CheckItem>& items, int selection, int topIndex);
  void SetClickHandler(ClickHandler handler) { m_onClick = std::move(handler); }
  // A click on item `index` as the mouse would make it.
  void ClickItem(int index, bool onBox);
  int handle(int event) override;

 protected:
  void item_draw(void* item, int x, int y, int width, int height) const override;

 private:
  void DrawBox(const CheckItem& item, int x, int y, int height) const;

  std::vector<CheckItem> m_items;
  int m_selection = -1;
  ClickHandler m_onClick;
};

}  // namespace platform::ui::detail

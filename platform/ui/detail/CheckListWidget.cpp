// CheckListWidget: drawing the items by their look and turning clicks and keys into reports.
#include "platform/ui/detail/CheckListWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace platform::ui::detail {

namespace {

// Draws a list of items with check boxes and reports clicks and keys through m_onClick, without
// changing a check or the selection itself. The new state comes back through SetItems, and drawing
// and the next key press work from that copy. Browser lines count from 1 and items from 0, hence
// the steps of one between them.
constexpr int kBoxSize = 11;
constexpr int kBoxMargin = 3;
constexpr int kTextGap = 4;
// The item background of a warning: red 255, green 0, blue 0.
constexpr Fl_Color kWarningColor = FL_RED;

}  // namespace

CheckListWidget::CheckListWidget(int x, int y, int width, int height) : Fl_Hold_Browser(x, y, width, height) {
  format_char(0);  // item texts are shown as they are
}

void CheckListWidget::SetItems(const std::vector<CheckItem>& items, int selection, int topIndex) {
  // Equal items keep their lines, and with them the scroll position; topIndex is applied only when
  // the lines are rebuilt.
  const bool same = items == m_items;
  m_items = items;
  m_selection = selection;
  if (!same) {
    clear();
    for (const CheckItem& item : m_items) add(item.text.c_str());
    topline(topIndex + 1);
  }
  value(selection + 1);
  redraw();
}

void CheckListWidget::ClickItem(int index, bool onBox) {
  // The arrow keys rely on this range check: Up on item 0 asks for -1 and is dropped.
  if (m_onClick && index >= 0 && static_cast<size_t>(index) < m_items.size()) m_onClick(index, onBox);
}

int CheckListWidget::handle(int event) {
  int bx = 0;
  int by = 0;
  int bw = 0;
  int bh = 0;
  bbox(bx, by, bw, bh);
  switch (event) {
    case FL_PUSH: {
      // Pushes outside the item area, such as on the scroll bar, stay with the browser.
      if (!Fl::event_inside(bx, by, bw, bh)) return Fl_Hold_Browser::handle(event);
      take_focus();
      void* item = find_item(Fl::event_y());
      // The box's zone is 3 + 11 + 4 / 2 = 16 pixels wide, so offsets 0 to 15 count as on the box.
      if (item != nullptr) ClickItem(lineno(item) - 1, Fl::event_x() < bx + kBoxMargin + kBoxSize + kTextGap / 2);
      return 1;
    }
    // Kept from the browser inside the item area, since it would move the selection by itself.
    case FL_DRAG:
    case FL_RELEASE: return Fl::event_inside(bx, by, bw, bh) ? 1 : Fl_Hold_Browser::handle(event);
    case FL_KEYBOARD:
      if (Fl::event_key() == ' ')
        ClickItem(m_selection, true);
      else if (Fl::event_key() == FL_Up)
        ClickItem(m_selection - 1, false);
      else if (Fl::event_key() == FL_Down)
        ClickItem(m_selection + 1, false);
      else
        return Fl_Hold_Browser::handle(event);
      return 1;
    default: return Fl_Hold_Browser::handle(event);
  }
}

void CheckListWidget::DrawBox(const CheckItem& item, int x, int y, int height) const {
  const int top = y + (height - kBoxSize) / 2;
  fl_color(item.enabled ? FL_BACKGROUND2_COLOR : FL_BACKGROUND_COLOR);
  fl_rectf(x + kBoxMargin, top, kBoxSize, kBoxSize);
  fl_color(FL_DARK3);
  fl_rect(x + kBoxMargin, top, kBoxSize, kBoxSize);
  if (!item.checked) return;
  fl_color(item.enabled ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
  const int left = x + kBoxMargin + 2;
  // The tick is drawn twice, one pixel apart, to make its stroke thicker.
  fl_line(left, top + 5, left + 2, top + 7, left + 6, top + 3);
  fl_line(left, top + 6, left + 2, top + 8, left + 6, top + 4);
}

void CheckListWidget::item_draw(void* line, int x, int y, int width, int height) const {
  const int index = lineno(line) - 1;
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return;
  const CheckItem& item = m_items[static_cast<size_t>(index)];
  const bool current = index == m_selection;
  // The fill covers the selection colour the browser has painted, so a current warning item keeps
  // the normal text colour below.
  if (item.look == CheckItemLook::kWarning) {
    fl_color(kWarningColor);
    fl_rectf(x, y, width, height);
  }
  DrawBox(item, x, y, height);
  const bool bold = item.look == CheckItemLook::kBold;
  fl_font(bold ? FL_HELVETICA_BOLD : FL_HELVETICA, textsize());
  Fl_Color text = FL_FOREGROUND_COLOR;
  if (item.look == CheckItemLook::kGrey)
    text = FL_INACTIVE_COLOR;
  else if (current && item.look != CheckItemLook::kWarning)
    text = fl_contrast(FL_FOREGROUND_COLOR, selection_color());
  fl_color(text);
  const int textX = x + kBoxMargin + kBoxSize + kTextGap;
  fl_draw((item.text + item.suffix).c_str(), textX, y, width - (textX - x), height, FL_ALIGN_LEFT | FL_ALIGN_CLIP);
  if (current && Fl::focus() == this) {
    fl_color(FL_FOREGROUND_COLOR);
    // The line style outlasts this call, so it is reset after the focus frame.
    fl_line_style(FL_DOT);
    fl_rect(x, y, width, height);
    fl_line_style(0);
  }
}

}  // namespace platform::ui::detail

// PropertySheetView: the toolkit view of a property sheet: its pages as tabs, added and taken out
// while it is open, with OK and Cancel, drawing the pages' control states and forwarding the
// user's actions to them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DialogResult.h"
#include "platform/ui/PropertySheet.h"
#include "platform/window/FrameImage.h"

class Fl_Window;
class Fl_Tabs;

namespace platform::ui {

namespace detail {
class PageWidgets;
}

// A thin, modal window. A page's widgets are made, and its OnInitDialog run, when its tab is first
// shown (the first page at once), and again after the page was taken out and put back. After every
// action the view asks the sheet for its pages and draws every made page's controls as their
// states say. OK runs OnOK on every made page and ends with Ok; Cancel, Escape or the close box
// end with Cancel. No Apply or Help button. The display must be open (OpenDialogDisplay) before a
// view is made; the sheet must outlive it. One thread (the toolkit's).
class PropertySheetView {
 public:
  explicit PropertySheetView(PropertySheet& sheet);
  ~PropertySheetView();
  PropertySheetView(const PropertySheetView&) = delete;
  PropertySheetView& operator=(const PropertySheetView&) = delete;

  // Shows the window and waits until it is on screen.
  void Show();
  // Shows the window (when not yet shown) and handles events until the user ends the sheet.
  DialogResult RunModal();
  std::optional<DialogResult> Result() const { return m_result; }

  // The user's actions, through the widgets, for scripted runs: on the shown page's control `id`.
  void SelectPage(size_t index);
  void Click(int id);
  void SelectItem(int id, int index);
  void MoveSlider(int id, int position);
  void ClickCheckItem(int id, int index, bool onBox);
  void PressOk();
  void PressCancel();

  // The tabs' titles in order, and the shown one's index.
  std::vector<std::string> PageTitles() const;
  size_t CurrentPage() const;
  // The window's client area as it is on screen; empty when it is not shown.
  FrameImage Capture();

  struct PageView;

 private:
  // Matches the tabs to the sheet's pages, makes the shown page's widgets, draws every made page.
  void Refresh();
  void SyncTabs();
  void Build(PageView& page);
  void End(DialogResult result);
  PageView* Shown() const;
  detail::PageWidgets* ShownWidgets() const;

  PropertySheet& m_sheet;
  std::unique_ptr<Fl_Window> m_window;
  Fl_Tabs* m_tabs = nullptr;                         // owned by m_window
  std::vector<std::unique_ptr<PageView>> m_pages;    // in tab order
  std::vector<std::unique_ptr<PageView>> m_retired;  // taken out; their widgets go at the next wait
  std::optional<DialogResult> m_result;
};

}  // namespace platform::ui

// DialogControls: the state of a dialog page's controls, which the page's logic sets and its view
// shows: texts, enabled and checked states, list items and selections, sliders.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"

namespace platform::ui {

// An item of a drop-down list or list box, with the number the logic keeps with it.
struct ListItem {
  std::string text;
  intptr_t data = 0;

  bool operator==(const ListItem&) const = default;
};

// How a check-list item is drawn: in grey text, in bold, or as a warning on red.
enum class CheckItemLook { kGrey, kBold, kWarning };

// A warning item shows `suffix` after its text, both in the window-text colour.
struct CheckItem {
  std::string text;
  std::string suffix;
  bool checked = false;
  bool enabled = true;
  CheckItemLook look = CheckItemLook::kGrey;
  intptr_t data = 0;

  bool operator==(const CheckItem&) const = default;
};

// Tick positions run from firstTick to lastTick (none when lastTick < firstTick).
struct SliderState {
  int minimum = 0;
  int maximum = 0;
  int position = 0;
  int firstTick = 0;
  int lastTick = -1;

  bool operator==(const SliderState&) const = default;
};

struct ControlState {
  std::string text;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::vector<ListItem> items;        // drop-down lists and list boxes
  std::vector<CheckItem> checkItems;  // check lists
  int selection = -1;                 // the current item, -1 for none
  int topIndex = 0;                   // the first item shown
  SliderState slider;

  bool operator==(const ControlState&) const = default;
};

// One state per control of the template (a control without an id has none), starting enabled
// with the template's text.
class DialogControls {
 public:
  explicit DialogControls(const PageTemplate& page);

  // The state of control `id`; the id must be one of the template's (an unknown one is a bug of
  // the page and ends the program).
  ControlState& operator[](int id);
  const ControlState& operator[](int id) const;
  // Checks radio button `id` and unchecks the others of its group.
  void CheckRadio(int id);
  // Asks the view to draw the page again (counts the requests).
  void RequestRedraw() { ++m_redraws; }
  uint32_t Redraws() const { return m_redraws; }

 private:
  std::map<int, ControlState> m_states;
  std::map<int, std::vector<int>> m_groupOf;  // radio id -> the ids of its group
  uint32_t m_redraws = 0;
};

}  // namespace platform::ui

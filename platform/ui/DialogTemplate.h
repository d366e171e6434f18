// DialogTemplate: a dialog page written down as code: its title, size and controls, each with its
// id, kind, text and rectangle in dialog units.
#pragma once

#include <string_view>
#include <vector>

namespace platform::ui {

enum class ControlKind {
  kGroupBox,  // a frame with its text on the top edge
  kRadioButton,
  kCheckBox,       // a check box with its text on the right; a click toggles it
  kPushLikeRadio,  // a radio button drawn as a push button that stays down when checked
  kPushButton,
  kDropDownList,  // its rectangle's height includes the dropped list
  kListBox,
  kCheckList,    // a list box whose items carry a check box and a look of their own
  kSlider,       // horizontal, without tick marks
  kStaticText,   // centred, wrapped
  kEditText,     // a one-line text the user can read and select but not change
  kProgressBar,  // its range and position are the control state's slider values
  kPicture,      // a picture of the rectangle's size; shows the template's text
};

// Dialog units: a quarter of the dialog font's average character width horizontally, an eighth
// of its height vertically.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A control without an id of its own (a picture) carries kNoControlId. Radio buttons from one
// that starts a group up to the next that does are one group: checking one unchecks the others.
inline constexpr int kNoControlId = -1;

struct ControlTemplate {
  int id = kNoControlId;
  ControlKind kind = ControlKind::kStaticText;
  std::string_view text;
  DialogRect rect;
  bool startsGroup = false;
};

struct PageTemplate {
  std::string_view title;
  int width = 0;  // dialog units
  int height = 0;
  std::vector<ControlTemplate> controls;
};

}  // namespace platform::ui

// PropertyPage: the user's actions on a page's controls.
#include "platform/ui/PropertyPage.h"

#include <algorithm>

namespace platform::ui {

// Turns a user's action on a control into a change of its state followed by a call of the page's
// handler, so the handler already sees the new state. Each action first looks the control up with
// Find and returns without calling a handler when the id is unknown, the control is disabled or
// the index is out of range. Find never matches kNoControlId, which several pictures may share.
const ControlTemplate* PropertyPage::Find(int id) const {
  for (const ControlTemplate& control : m_template.controls)
    if (control.id == id && id != kNoControlId) return &control;
  return nullptr;
}

void PropertyPage::Click(int id) {
  const ControlTemplate* control = Find(id);
  if (control == nullptr || !m_controls[id].enabled || !m_controls[id].visible) return;
  if (control->kind == ControlKind::kRadioButton || control->kind == ControlKind::kPushLikeRadio)
    m_controls.CheckRadio(id);
  if (control->kind == ControlKind::kCheckBox) m_controls[id].checked = !m_controls[id].checked;
  OnClicked(id);
}

void PropertyPage::SelectItem(int id, int index) {
  if (Find(id) == nullptr) return;
  ControlState& state = m_controls[id];
  if (!state.enabled || index < 0 || static_cast<size_t>(index) >= state.items.size()) return;
  state.selection = index;
  OnSelChange(id);
}

void PropertyPage::MoveSlider(int id, int position) {
  if (Find(id) == nullptr) return;
  ControlState& state = m_controls[id];
  if (!state.enabled) return;
  // With a range of 0 to 100, a position of 120 is stored as 100, and the handler still runs.
  state.slider.position = std::clamp(position, state.slider.minimum, state.slider.maximum);
  OnSliderMoved(id);
}

void PropertyPage::ClickCheckItem(int id, int index, bool onBox) {
  if (Find(id) == nullptr) return;
  ControlState& state = m_controls[id];
  if (!state.enabled || index < 0 || static_cast<size_t>(index) >= state.checkItems.size()) return;
  CheckItem& item = state.checkItems[static_cast<size_t>(index)];
  if (!item.enabled) return;
  if (onBox) item.checked = !item.checked;
  // A box click on the current item toggles its check without a selection report.
  if (state.selection == index) return;
  state.selection = index;
  OnSelChange(id);
}

}  // namespace platform::ui

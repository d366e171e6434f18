// DialogControls: states made from the template, radio groups and lookup.
#include "platform/ui/DialogControls.h"

#include <cstdlib>

#include "platform/log/Log.h"

namespace platform::ui {

namespace {

// Builds the control states and radio groups in one pass over the template. Consecutive radio
// buttons gather into a group until another kind of control or a group start closes it; CheckRadio
// later looks up that group by any member's id.
bool IsRadio(ControlKind kind) { return kind == ControlKind::kRadioButton || kind == ControlKind::kPushLikeRadio; }

}  // namespace

DialogControls::DialogControls(const PageTemplate& page) {
  std::vector<int> group;
  auto closeGroup = [&] {
    for (const int id : group) m_groupOf[id] = group;
    group.clear();
  };
  for (const ControlTemplate& control : page.controls) {
    if (control.id == kNoControlId) continue;
    m_states[control.id].text = std::string(control.text);
    // Closing comes before adding, so a radio button that starts a group lands in the new one.
    if (!IsRadio(control.kind) || control.startsGroup) closeGroup();
    if (IsRadio(control.kind)) group.push_back(control.id);
  }
  // No control follows the last group to close it.
  closeGroup();
}

ControlState& DialogControls::operator[](int id) {
  const auto found = m_states.find(id);
  if (found == m_states.end()) {
    platform::Log("ui", "no control %d on the page", id);
    std::abort();
  }
  return found->second;
}

const ControlState& DialogControls::operator[](int id) const { return const_cast<DialogControls&>(*this)[id]; }

void DialogControls::CheckRadio(int id) {
  const auto group = m_groupOf.find(id);
  // An id that is not a radio button changes nothing.
  if (group == m_groupOf.end()) return;
  for (const int member : group->second) (*this)[member].checked = member == id;
}

}  // namespace platform::ui

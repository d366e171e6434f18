// PropertyPage: a page of a property sheet as a plain class: its template, the state of its
// controls and what the user does to them. The sheet's view draws the state and forwards the
// user's actions here; tests call the same actions without any widget.
#pragma once

#include "platform/ui/DialogControls.h"
#include "platform/ui/DialogTemplate.h"

namespace platform::ui {

// The actions act only on enabled (and, for clicks, shown) controls and enabled check-list items,
// as a user could. The template must outlive the page. Handlers must not throw (they run under
// toolkit callbacks).
class PropertyPage {
 public:
  virtual ~PropertyPage() = default;
  PropertyPage(const PropertyPage&) = delete;
  PropertyPage& operator=(const PropertyPage&) = delete;

  const PageTemplate& Template() const { return m_template; }
  DialogControls& Controls() { return m_controls; }
  const DialogControls& Controls() const { return m_controls; }

  // The page is about to be shown for the first time (and again after it was taken out of the
  // sheet and put back).
  virtual void OnInitDialog() = 0;
  // The sheet closes with OK.
  virtual void OnOK() {}

  // A click on button `id`; a radio button is checked (the rest of its group unchecked) and a
  // check box toggled first.
  void Click(int id);
  // Item `index` of drop-down list or list box `id` becomes the current one.
  void SelectItem(int id, int index);
  // Slider `id` moves to `position` (held to its range).
  void MoveSlider(int id, int position);
  // A click on item `index` of check list `id`, on its check box when `onBox`: an enabled item's
  // check is toggled by a click on the box, and it becomes the current item.
  void ClickCheckItem(int id, int index, bool onBox);

 protected:
  explicit PropertyPage(const PageTemplate& page) : m_template(page), m_controls(page) {}

  virtual void OnClicked(int /*id*/) {}
  // The current item of a list, check list or drop-down list changed.
  virtual void OnSelChange(int /*id*/) {}
  virtual void OnSliderMoved(int /*id*/) {}

 private:
  const ControlTemplate* Find(int id) const;

  const PageTemplate& m_template;
  DialogControls m_controls;
};

}  // namespace platform::ui

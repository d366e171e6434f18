// PropertySheet: a property sheet as a plain class: its caption and the pages it shows now, which
// may change while it is open.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/PropertyPage.h"

namespace platform::ui {

class PropertySheet {
 public:
  virtual ~PropertySheet() = default;

  virtual std::string Caption() const = 0;
  // The pages in tab order; the view asks again after every action, so a page's action may add
  // or take out pages. Pages live as long as the sheet.
  virtual std::vector<PropertyPage*> Pages() = 0;
};

}  // namespace platform::ui

// MenuStackNames: the names of the pages a menu manager has open, for the tests that follow its
// page stack.
#pragma once

#include <string>
#include <vector>

#include "frontend/CMenuManager.h"

namespace frontend_test {

// The open pages' names, top first.
inline std::vector<std::string> StackNames(const CMenuManager& manager) {
  std::vector<std::string> names;
  for (std::size_t depth = 0; depth < manager.GetStackDepth(); ++depth) {
    names.push_back(manager.GetStackPage(depth)->GetName());
  }
  return names;
}

}  // namespace frontend_test

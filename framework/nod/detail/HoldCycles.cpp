// HoldCycles: a depth-first walk of the references that keep nodes alive.
#include "framework/nod/detail/HoldCycles.h"

#include <vector>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/CNodGroup.h"

namespace framework::detail {

bool HoldsOnTo(const CNod* holder, const CNod* target, std::unordered_set<const CNod*>& cleared) {
  const std::uint32_t groupId = CNodGroup::ClassRecord()->classId;
  const std::uint32_t elementId = CNodContainerElt::ClassRecord()->classId;
  // An explicit stack: the walk may go as deep as the graph, further than the call stack could.
  std::vector<const CNod*> pending{holder};
  while (!pending.empty()) {
    const CNod* node = pending.back();
    pending.pop_back();
    if (node == target) {
      return true;
    }
    if (!node || !cleared.insert(node).second) {
      continue;
    }
    if (node->IsKindOf(groupId)) {
      const auto* group = static_cast<const CNodGroup*>(node);
      for (NodPosition pos = group->GetHeadPosition(); pos != kNoPosition;) {
        pending.push_back(group->GetNext(pos));
      }
    } else if (node->IsKindOf(elementId)) {
      pending.push_back(static_cast<const CNodContainerElt*>(node)->GetGroup());
    }
  }
  return false;
}

}  // namespace framework::detail

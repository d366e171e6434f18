// HoldCycles: whether one node keeps another alive through the references the object archive
// makes when it loads (group members and container elements' groups), so a load can refuse the
// reference that would close a cycle of nodes keeping each other alive.
#pragma once

#include <unordered_set>

class CNod;

namespace framework::detail {

// Whether `holder` is `target` or keeps it alive, directly or through other nodes, by being a
// group that lists it or a container element whose group it is. `cleared` holds nodes known to
// keep nothing of `target` alive: they are not walked again, and when the answer is false every
// node walked is added, so a caller checking many holders against one target, over a graph that
// does not change meanwhile, walks each node once. After a true answer `cleared` is of no use.
bool HoldsOnTo(const CNod* holder, const CNod* target, std::unordered_set<const CNod*>& cleared);

}  // namespace framework::detail

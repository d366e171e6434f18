// CMNData: abstract value that travels along the edges of a motion graph.
#pragma once

#include "motion/CMNBase.h"

// Kind codes of the values, as carried by the graph's port errors (CMNode exceptions).
enum CMNKind : int {
  kMNKindInt = 1,
  kMNKindFloat = 2,
  kMNKindVect3 = 3,
  kMNKindQuat = 4,
  kMNKindMat4 = 5,
  kMNKindKeyList = 6,
};

// CMNData is the value base. Values are small reference-counted objects held by ports, keys and
// value sources, one reference per holder. Clone makes a new object at count 0 (null for kinds
// that cannot be copied); Differs compares exactly and is false across kinds.
class CMNData : public CMNBase {
 public:
  virtual CMNData* Clone() const { return nullptr; }
  virtual bool Differs(const CMNData* other) const { return false; }
};

// CPtDynTabEx: growable pointer table that can also destroy its items.
#pragma once

#include "motion/CPtDynTabStd.h"

// CPtDynTabEx adds Clear, which deletes every item through its virtual destructor and empties
// the table; the plain destructor still frees the array only.
template <class T>
class CPtDynTabEx : public CPtDynTabStd<T> {
 public:
  void Clear() {
    for (uint32_t i = 0; i < this->GetCount(); ++i) delete this->Get(i);
    this->Reset();
  }
};

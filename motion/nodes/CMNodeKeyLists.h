// CMNodeKeyLists: node kind: a key list from a built-in table of two float curves.
#pragma once

#include "motion/CMNode.h"

// Input 1 table row (integer); output a key list of float keys: row 0 is a bump rising to 1.0
// at 0.25 and falling back to 0 at 1.0, row 1 a dip from 1.0 to 0.5 at 0.5 and back. Any other
// row gives an empty list.
class CMNodeKeyLists : public CMNode {
 public:
  // Named "CMNodeKeyLists".
  CMNodeKeyLists();
  explicit CMNodeKeyLists(const char* name);
  int Compute() override;
};

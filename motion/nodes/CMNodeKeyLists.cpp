// Built-in key table node.
#include "motion/nodes/CMNodeKeyLists.h"

#include "motion/CMNFloat.h"
#include "motion/CMNInt.h"
#include "motion/CMNKeyList.h"

namespace {

struct TimeValue {
  float time;
  float value;
};

// Two rows stored as a count and a first-pair position per row over one array of pairs.
constexpr int kRowCount = 2;
constexpr int kRowKeys[kRowCount] = {6, 5};
constexpr int kRowFirst[kRowCount] = {0, 6};
constexpr TimeValue kPairs[] = {
    {0.0f, 0.0f}, {0.05f, 0.5f}, {0.25f, 1.0f}, {0.47f, 0.5f}, {0.7f, 0.1f}, {1.0f, 0.0f},
    {0.0f, 1.0f}, {0.25f, 0.6f}, {0.5f, 0.5f},  {0.75f, 0.6f}, {1.0f, 1.0f},
};

}  // namespace

CMNodeKeyLists::CMNodeKeyLists() : CMNodeKeyLists("CMNodeKeyLists") {}

CMNodeKeyLists::CMNodeKeyLists(const char* name) : CMNode(name) {
  NewInput();
  SetOutputValue(new CMNKeyList());
}

int CMNodeKeyLists::Compute() {
  const int row = GetInputInt(1).Get();
  CMNKeyList& out = GetOutputKeyList();
  CMNKeyList built;
  if (row >= 0 && row < kRowCount) {
    for (int i = 0; i < kRowKeys[row]; ++i) {
      const TimeValue& pair = kPairs[kRowFirst[row] + i];
      built.AppendKey(new CMNKey(pair.time, new CMNFloat(pair.value)));
    }
  }
  out.SetTable(built.GetTable());
  return 0;
}

// The global class list: built on first use, so records may register from any static
// initialiser in any order.
#include "framework/nod/CNodClassRecord.h"

namespace {

struct ClassList {
  CNodClassRecord root{"CMWBase", 0x0, nullptr, nullptr, nullptr};
  int count = 0;
};

ClassList& TheClassList() {
  static constinit ClassList list;
  return list;
}

}  // namespace

int RegisterClassRecord(CNodClassRecord* record) {
  ClassList& list = TheClassList();
  record->next = list.root.next;
  list.root.next = record;
  return ++list.count;
}

const CNodClassRecord* RootClassRecord() { return &TheClassList().root; }

const CNodClassRecord* FirstClassRecord() { return TheClassList().root.next; }

int RegisteredClassCount() { return TheClassList().count; }

const CNodClassRecord* FindClassRecord(std::uint32_t classId) {
  for (const CNodClassRecord* record = FirstClassRecord(); record; record = record->next) {
    if (record->classId == classId) {
      return record;
    }
  }
  return nullptr;
}

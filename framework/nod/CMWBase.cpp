// Root of engine objects: root record, type checks by base-record walk, live-object count.
#include "framework/nod/CMWBase.h"

#include "framework/nod/CNodClassRecord.h"

namespace {

int g_liveObjects = 0;

}  // namespace

CMWBase::CMWBase() { ++g_liveObjects; }

CMWBase::~CMWBase() { --g_liveObjects; }

const CNodClassRecord* CMWBase::ClassRecord() { return RootClassRecord(); }

const CNodClassRecord* CMWBase::GetClassRecord() const { return RootClassRecord(); }

int CMWBase::IsKindOf(std::uint32_t classId) const {
  for (const CNodClassRecord* record = GetClassRecord(); record;
       record = record->getBase ? record->getBase() : nullptr) {
    if (record->classId == classId) {
      return 1;
    }
  }
  return 0;
}

int CMWBase::LiveObjectCount() { return g_liveObjects; }

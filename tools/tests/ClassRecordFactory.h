// ClassRecordFactory: the object factory of the generator's tests: it makes every class of the
// files read by its class record, as the game's factory does for the classes it knows.
#pragma once

#include <cstdint>

#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"

class ClassRecordFactory : public framework::ObjectFactoryLink {
 public:
  int CreateObject(std::uint32_t classId, CNod** out) override {
    const CNodClassRecord* record = FindClassRecord(classId);
    if (record == nullptr || record->create == nullptr) return -1;
    *out = record->create();
    (*out)->AddRef();
    return 0;
  }
};

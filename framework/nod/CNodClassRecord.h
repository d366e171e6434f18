// CNodClassRecord: engine class records: the per-class record (name, id, create function, base link) and the one
// global list every record joins before main. Global state: the class list, anchored in the root
// record of CMWBase and built on first use, so registration order across files cannot matter.
#pragma once

#include <cstdint>
#include <new>

#include "framework/nod/ClassIds.h"

class CNod;

// The static description of one engine class. Records let any object report its class id and
// answer "is a kind of" without compiler type information; the ids are what archives store.
// One record per class, defined with DEFINE_CLASS_RECORD in the class's .cpp; valid for the run.
struct CNodClassRecord {
  const char* name;
  std::uint32_t classId;
  // A new default-constructed instance with reference count 0, or null when memory runs out.
  // Null only in the root record (CMWBase cannot be created).
  CNod* (*create)();
  // The record of the base class; null only in the root record.
  const CNodClassRecord* (*getBase)();
  // Next record of the global class list (newest first).
  CNodClassRecord* next;
};

// Pushes the record at the head of the global class list; returns the new number of records.
// Called once per record from a static initialiser; nothing unregisters. A record is on the list
// only when its class's object file is linked in: from a static library, only files something
// refers to are.
int RegisterClassRecord(CNodClassRecord* record);

// The root record (CMWBase, id 0). Its next field is the list head; it is never on the list.
const CNodClassRecord* RootClassRecord();

// Head of the global class list (newest first), or null when nothing is registered.
const CNodClassRecord* FirstClassRecord();

// Number of registered records.
int RegisteredClassCount();

// The registered record with this id, or null (aliases are not records).
const CNodClassRecord* FindClassRecord(std::uint32_t classId);

template <class T>
CNod* CreateClassInstance() {
  return new (std::nothrow) T();
}

// In the header of each engine class, inside the public section:
//   static const CNodClassRecord* ClassRecord();
//   const CNodClassRecord* GetClassRecord() const override;
// In its .cpp, at namespace scope: DEFINE_CLASS_RECORD(CNodList, CNodGroup)
// The id comes from the class-id table by name, and the base must be the table's base: both are
// checked at compile time. A class that reports its base's id simply declares neither.
#define DEFINE_CLASS_RECORD(Class, Base)                                                                            \
  static_assert(framework::ClassBaseOf(#Class) == #Base, "base differs from the id table");                         \
  namespace {                                                                                                       \
  constinit CNodClassRecord g_classRecord##Class{#Class, framework::ClassIdOf(#Class), &CreateClassInstance<Class>, \
                                                 &Base::ClassRecord, nullptr};                                      \
  [[maybe_unused]] const int g_classRegistered##Class = RegisterClassRecord(&g_classRecord##Class);                 \
  }                                                                                                                 \
  const CNodClassRecord* Class::ClassRecord() { return &g_classRecord##Class; }                                     \
  const CNodClassRecord* Class::GetClassRecord() const { return &g_classRecord##Class; }

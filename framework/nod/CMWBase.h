// CMWBase: root of every engine object: the class record of the object and "is a kind of" by class id.
// Global state: the diagnostic count of live engine objects.
#pragma once

#include <cstdint>

struct CNodClassRecord;

// The root class (class id 0). It has the root record, which anchors the class list, and walks
// base records for type checks, so no compiler type information is needed. It also counts live
// objects for diagnostics (and leak checks in tests); nothing in the game reads that count.
class CMWBase {
 public:
  CMWBase();
  CMWBase(const CMWBase&) = delete;
  CMWBase& operator=(const CMWBase&) = delete;
  virtual ~CMWBase();

  // The root record (id 0, no create function, no base).
  static const CNodClassRecord* ClassRecord();

  // The record of the object's own class (a class without its own record reports its base's).
  virtual const CNodClassRecord* GetClassRecord() const;

  // 1 when the object's class or one of its bases has the id, else 0. IsKindOf(0) is 1 for
  // every object. Alias ids are never records, so they always give 0.
  virtual int IsKindOf(std::uint32_t classId) const;

  // Number of engine objects constructed and not yet destroyed.
  static int LiveObjectCount();
};

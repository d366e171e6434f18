// CPick: a pick record: what a pick found (a kind, an object, a value). Made only by the object
// factory.
#pragma once

#include <cstdint>

#include "framework/nod/CNod.h"

// The object is borrowed (no reference held).
class CPick : public CNod {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // All three fields 0; returns 0.
  int Clear();
  // Copies the three fields of other.
  void Assign(const CPick& other);

  std::int32_t kind = 0;
  CNod* object = nullptr;
  std::int32_t value = 0;
};

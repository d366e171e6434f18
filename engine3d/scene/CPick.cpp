// CPick: the pick record.
#include "engine3d/scene/CPick.h"

#include "framework/nod/CNodClassRecord.h"

// Resets and copies a record of three plain fields, neither call touching the object pointed to.
DEFINE_CLASS_RECORD(CPick, CNod)

int CPick::Clear() {
  kind = 0;
  object = nullptr;
  value = 0;
  return 0;
}

void CPick::Assign(const CPick& other) {
  kind = other.kind;
  object = other.object;
  value = other.value;
}

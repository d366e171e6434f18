// ChildObjects: the walk the boat and its crew make over the objects hung on a frame's children.
#pragma once

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"

namespace simulation::detail {

// Calls visit(object) for the object of class T (or derived) attached to each child frame of
// frame, in child order, until visit returns false. Nothing for a null frame.
template <class T, class Visit>
void ForEachChildObject(CRepere* frame, Visit visit) {
  if (frame == nullptr) {
    return;
  }
  for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
    CObjQRN* object = child->GetAttachedObject();
    if (object != nullptr && object->IsKindOf(T::ClassRecord()->classId) != 0 && !visit(static_cast<T*>(object))) {
      return;
    }
  }
}

}  // namespace simulation::detail

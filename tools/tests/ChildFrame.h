// ChildFrame: finding a child frame by name in the scenes the generated composites read into.
#pragma once

#include <string>

#include "engine3d/scene/CRepere.h"

// The frame's first child of that name, or null. Uses the frame's one child cursor.
inline CRepere* Child(CRepere& frame, const std::string& name) {
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

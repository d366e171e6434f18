// HeldGraphics: test helper: what the objects of a loaded composite keep for the 3-D engine,
// taken over by the test so that it is released after the objects are gone.
#pragma once

#include <vector>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/NodRef.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CDecors.h"

namespace test_support {

// Takes over into held the creation reference of every graphics object of the objects attached in
// the frame's tree (a game object keeps it for the 3-D engine), so that the test releases them
// after the objects are gone. Scenery (the bow foam) and buoys (the course's marks) release their
// own.
inline void TakeOverGraphics(CRepere& frame, std::vector<NodRef<CNod>>& held) {
  CObjQRN* object = frame.GetAttachedObject();
  if (object != nullptr && dynamic_cast<CDecors*>(object) == nullptr && dynamic_cast<CBouee*>(object) == nullptr) {
    for (int i = 0; i < object->GetGraphicCount(); ++i) held.push_back(NodRef<CNod>::TakeOver(object->GetGraphic(i)));
  }
  // The frame walks its children with one cursor: listed first, then visited.
  std::vector<CRepere*> children;
  for (CRepere* child = frame.GetFirstChildFrame(); child != nullptr; child = frame.GetNextChildFrame()) {
    children.push_back(child);
  }
  for (CRepere* child : children) TakeOverGraphics(*child, held);
}

}  // namespace test_support

// CompositeFrames: the two steps every generated composite is built with: a frame of the factory's
// making hung below its parent, and an object attached to a frame (AttachObject.h).
#pragma once

#include "engine3d/scene/CRepere.h"
#include "framework/math/CVect3.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/services/ApplicationLinks.h"
#include "tools/basegen/AttachObject.h"

namespace basegen {

// A new frame of the factory's making, named, under parent and at the world position; the parent
// holds it. Null when the factory makes none.
inline CRepere* AddFrame(CRepere& parent, const char* name, const framework::CVect3& position) {
  CNod* made = nullptr;
  if (framework::CreateObjectById(framework::ClassIdOf("CRepere"), &made) != 0) return nullptr;
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  CRepere* frame = CRepere::FromNode(made);
  if (frame == nullptr) return nullptr;
  frame->Init(name, &parent);
  frame->SetPosition(position, framework::kWorldFrame, true);
  return frame;
}


}  // namespace basegen

// The frame, host and scale look-ups of tracks and track contexts.
#include "motion/detail/TrackTargets.h"

#include <cstdint>

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"

namespace motion::detail {

// Resolves what a track points at into the frame it moves, and reads or writes scale through that
// frame's attached object. The look-ups test the kind of a target before downcasting and answer
// null for any other kind, so callers have to check the result. The scale functions accept a null
// frame.
framework::FrameLink* FrameOfTarget(CNod* target) {
  if (target == nullptr) {
    return nullptr;
  }
  if (framework::FrameLink* frame = framework::AsFrame(target)) {
    return frame;
  }
  if (target->IsKindOf(CObjQRN::ClassRecord()->classId) != 0) {
    return static_cast<CObjQRN*>(target)->GetFrame();
  }
  return nullptr;
}

CNod* HostOf(CNod* object) {
  if (object == nullptr || object->IsKindOf(CBhv::ClassRecord()->classId) == 0) {
    return nullptr;
  }
  return static_cast<CBhv*>(object)->GetHost();
}

framework::CVect3 FrameScale(framework::FrameLink* frame) {
  framework::CVect3 scale(1.0f, 1.0f, 1.0f);
  CObjQRN* object = frame != nullptr ? frame->GetAttachedObject() : nullptr;
  if (object != nullptr) {
    object->GetScale(&scale);
  }
  return scale;
}

void ScaleAttachedObject(framework::FrameLink* frame, const framework::CVect3& scale) {
  CObjQRN* object = frame != nullptr ? frame->GetAttachedObject() : nullptr;
  if (object == nullptr) {
    return;
  }
  // The message carries the address of this local copy, so a change a handler writes through it
  // reaches SetScale. The address is good only until this function returns.
  framework::CVect3 carried = scale;
  SendMsg(object, EMSG_SCALE_SET, reinterpret_cast<std::intptr_t>(&carried), 0);
  object->SetScale(carried);
}

}  // namespace motion::detail

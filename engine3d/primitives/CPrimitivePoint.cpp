// CPrimitivePoint: the position and the frame messages.
#include "engine3d/primitives/CPrimitivePoint.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/SceneLinks.h"

// Holds one world position, taken from the frame by RecomputeBounds or given directly through
// SetPoint.
DEFINE_CLASS_RECORD(CPrimitivePoint, CPrimitiveQRN)

CPrimitivePoint::CPrimitivePoint() { SetBoundsDirty(true); }

void CPrimitivePoint::RecomputeBounds() {
  if (framework::FrameLink* frame = GetFrame()) {
    frame->GetPosition(&m_point, framework::kWorldFrame);
  }
}

void CPrimitivePoint::SetPoint(const framework::CVect3& point) {
  m_point = point;
  // Left dirty, the point could be overwritten with the frame's position at the next recompute.
  SetBoundsDirty(false);
}

int CPrimitivePoint::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_POSITION_SET || id == EMSG_SCALE_SET) {
    SetBoundsDirty(true);
  }
  // The vector behind the argument is zeroed before the base class handles the message, so it sees
  // no rotation.
  if (id == EMSG_ROTATION_SET && a1 != 0) {
    *reinterpret_cast<framework::CVect3*>(a1) = framework::CVect3();
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

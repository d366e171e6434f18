// CPrimitiveBox: the corner pair, the world box and the frame messages.
#include "engine3d/primitives/CPrimitiveBox.h"

#include <algorithm>
#include <array>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/MessageIds.h"

using framework::CVect3;

// Keeps a corner pair in the frame's coordinates and derives from it an axis-aligned box in the
// world. Moving, turning or scaling the frame only marks the bounds dirty; GetBoundingBox and
// GetCorners call UpdateBounds before they answer. GetMaxHalfExtent and the inline getters return
// the stored values without that step.
DEFINE_CLASS_RECORD(CPrimitiveBox, CPrimitiveQRN)

CPrimitiveBox::CPrimitiveBox() { SetBoundsDirty(true); }

void CPrimitiveBox::SetBox(const CVect3& max, const CVect3& min) {
  m_maxCorner = max;
  // Without a frame nothing transforms the corners, so the world box starts out equal to the local
  // one.
  m_worldMax = max;
  m_minCorner = min;
  m_worldMin = min;
  SetBoundsDirty(true);
}

void CPrimitiveBox::RecomputeBounds() {
  if (GetFrame() == nullptr) {
    return;
  }
  CVect3 min;
  CVect3 max;
  // When the base class reports no box, the corners set by SetBox or read from the file stay in
  // force.
  if (CObjQRN::GetBoundingBox(&min, &max, -1)) {
    m_minCorner = min;
    m_maxCorner = max;
  }
  UpdateWorldBox();
}

void CPrimitiveBox::UpdateWorldBox() {
  CRepere* frame = CRepere::FromLink(GetFrame());
  if (frame == nullptr) {
    return;
  }
  const CVect3& lo = m_minCorner;
  const CVect3& hi = m_maxCorner;
  // All eight corners are needed once the frame turns. A box of -10 to 10 turned 45 degrees about
  // y reaches about 14.14 on both x and z, but lo and hi alone would cover only one of these axes
  // and give 0 on the other.
  const std::array<CVect3, 8> corners{lo,
                                      hi,
                                      CVect3(lo.x, lo.y, hi.z),
                                      CVect3(lo.x, hi.y, lo.z),
                                      CVect3(lo.x, hi.y, hi.z),
                                      CVect3(hi.x, lo.y, lo.z),
                                      CVect3(hi.x, lo.y, hi.z),
                                      CVect3(hi.x, hi.y, lo.z)};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    CVect3 w;
    frame->TransformPoint(&w, corners[i].x, corners[i].y, corners[i].z);
    for (unsigned char axis = 0; axis < 3; ++axis) {
      // The first corner replaces the old values; taking the minimum and maximum with them would
      // let the world box grow but never shrink.
      m_worldMin[axis] = i == 0 ? w[axis] : std::min(m_worldMin[axis], w[axis]);
      m_worldMax[axis] = i == 0 ? w[axis] : std::max(m_worldMax[axis], w[axis]);
    }
  }
}

bool CPrimitiveBox::GetBoundingBox(CVect3* min, CVect3* max, int mode) {
  UpdateBounds();
  if (mode != 0) {
    *min = m_minCorner;
    *max = m_maxCorner;
    return true;
  }
  if (GetFrame() == nullptr) {
    *min = CVect3();
    *max = CVect3();
    return false;
  }
  *min = m_worldMin;
  *max = m_worldMax;
  return true;
}

BoxCorners CPrimitiveBox::GetCorners() {
  UpdateBounds();
  return {m_maxCorner, m_minCorner};
}

float CPrimitiveBox::GetMaxHalfExtent() const {
  const CVect3 extent = m_maxCorner - m_minCorner;
  // Corners (-10, -2, -3) and (10, 2, 3) have extents 20, 4 and 6, giving 10. The frame's scale
  // plays no part.
  return std::max({extent.x, extent.y, extent.z}) * 0.5f;
}

int CPrimitiveBox::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_POSITION_SET || id == EMSG_ROTATION_SET || id == EMSG_SCALE_SET) {
    SetBoundsDirty(true);
  }
  CRepere* frame = CRepere::FromLink(GetFrame());
  // With the frame at x = 100, world corners 95 and 105 become -5 and 5. Clearing the flag keeps a
  // second attach from subtracting again; with no frame yet, the flag stays set for a later one.
  if (id == EMSG_ATTACH && m_fromWorld != 0 && frame != nullptr) {
    CVect3 position;
    frame->GetPosition(&position, framework::kWorldFrame);
    m_minCorner = m_minCorner - position;
    m_maxCorner = m_maxCorner - position;
    m_fromWorld = 0;
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

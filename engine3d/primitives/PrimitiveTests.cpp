// PrimitiveTests: corner containment and the dispatch of two primitives by their kinds.
#include "engine3d/primitives/PrimitiveTests.h"

#include <array>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/primitives/CPrimitivePoint.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"

using framework::CVect3;

namespace {

// Decides whether two collision primitives touch. Each one is sorted by its class id into box,
// point or neither, and the pair goes to the matching test. Both tests end in BoxContainsPoint, on
// a box's own corner pair, so a point is first carried into the box's frame while two boxes are
// compared as they stand.
CPrimitiveBox* AsBox(CPrimitiveQRN* primitive) {
  return primitive->IsKindOf(CPrimitiveBox::ClassRecord()->classId) != 0 ? static_cast<CPrimitiveBox*>(primitive)
                                                                         : nullptr;
}

bool IsPoint(CPrimitiveQRN* primitive) { return primitive->IsKindOf(CPrimitivePoint::ClassRecord()->classId) != 0; }

}  // namespace

bool IntersectPrimitives(CPrimitiveQRN* a, CPrimitiveQRN* b) {
  if (a == nullptr || b == nullptr) {
    return false;
  }
  CPrimitiveBox* boxA = AsBox(a);
  CPrimitiveBox* boxB = AsBox(b);
  if (boxA != nullptr && boxB != nullptr) {
    return IntersectBoxBox(boxA, boxB);
  }
  if (boxA != nullptr && IsPoint(b)) {
    return IntersectBoxPoint(boxA, b);
  }
  return boxB != nullptr && IsPoint(a) && IntersectBoxPoint(boxB, a);
}

bool IntersectBoxBox(CPrimitiveBox* a, CPrimitiveBox* b) {
  if (a == nullptr || b == nullptr) {
    return false;
  }
  const BoxCorners ca = a->GetCorners();
  const BoxCorners cb = b->GetCorners();
  // Both directions are needed: with a box from 0 to 10 and one from 4 to 6 on each axis, no
  // corner of the large box lies in the small one, but the small one's corners lie in the large.
  return BoxContainsCornerOf(ca, cb.max, cb.min) || BoxContainsCornerOf(cb, ca.max, ca.min);
}

bool IntersectBoxPoint(CPrimitiveBox* box, CPrimitiveQRN* point) {
  if (box == nullptr || point == nullptr || !IsPoint(point)) {
    return false;
  }
  const BoxCorners corners = box->GetCorners();
  // GetPoint returns the stored position without refreshing it, so a point whose bounds are dirty
  // needs UpdateBounds before this test.
  CVect3 p = static_cast<CPrimitivePoint*>(point)->GetPoint();
  if (CRepere* frame = CRepere::FromLink(box->GetFrame())) {
    const CVect3 world = p;
    frame->InverseTransformPoint(&p, world.x, world.y, world.z);
  }
  return BoxContainsPoint(corners, p);
}

bool BoxContainsPoint(const BoxCorners& box, const CVect3& p) {
  return p.x <= box.max.x && p.y <= box.max.y && p.z <= box.max.z && p.x >= box.min.x && p.y >= box.min.y &&
         p.z >= box.min.z;
}

bool BoxContainsCornerOf(const BoxCorners& box, const CVect3& p, const CVect3& q) {
  const std::array<CVect3, 8> corners{q, CVect3(q.x, q.y, p.z), CVect3(q.x, p.y, p.z), CVect3(q.x, p.y, q.z),
                                      p, CVect3(p.x, q.y, p.z), CVect3(p.x, q.y, q.z), CVect3(p.x, p.y, q.z)};
  for (const CVect3& corner : corners) {
    if (BoxContainsPoint(box, corner)) {
      return true;
    }
  }
  return false;
}

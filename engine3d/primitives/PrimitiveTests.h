// PrimitiveTests: the intersection tests the collision primitives answer: box against point (taken
// into the box's frame) and box against box (a corner of one inside the other).
#pragma once

#include "framework/math/CVect3.h"

class CPrimitiveBox;
class CPrimitiveQRN;

// A box's corners in its own frame, the largest first.
struct BoxCorners {
  framework::CVect3 max;
  framework::CVect3 min;
};

// False when either is null. Two boxes: IntersectBoxBox; a box and a point in either order:
// IntersectBoxPoint; anything else (two points included): false.
bool IntersectPrimitives(CPrimitiveQRN* a, CPrimitiveQRN* b);
// True when a corner of either box, taken as it stands in its own frame, lies in the other's
// corner pair: frames are not compared, so two turned boxes are tested without their turns.
bool IntersectBoxBox(CPrimitiveBox* a, CPrimitiveBox* b);
// The point's world position, taken into the box's frame (used as it is when the box has no
// frame), inside the box's corner pair.
bool IntersectBoxPoint(CPrimitiveBox* box, CPrimitiveQRN* point);
// min <= p <= max on all three axes, both bounds included.
bool BoxContainsPoint(const BoxCorners& box, const framework::CVect3& p);
// The first of the eight corners of the box spanned by p and q, in the order q, (q.x, q.y, p.z),
// (q.x, p.y, p.z), (q.x, p.y, q.z), p, (p.x, q.y, p.z), (p.x, q.y, q.z), (p.x, p.y, q.z), that
// lies in the box.
bool BoxContainsCornerOf(const BoxCorners& box, const framework::CVect3& p, const framework::CVect3& q);

// BoxOverlap: the oriented-box overlap test of the collision pass (separating axes) and the walk
// over two hierarchies of box frames.
#pragma once

#include "engine3d/primitives/PrimitiveTests.h"
#include "framework/math/CVect3.h"

class CRepere;

namespace simulation {

// A box placed in the world: its centre, its half extents along its own axes, and those three
// unit axes in world coordinates.
struct OrientedBox {
  framework::CVect3 centre;
  framework::CVect3 half;
  framework::CVect3 axes[3];
};

// The box of a corner pair (maximum, minimum) given in frame's coordinates: the centre carried to
// the world by the frame; half extents from the corners as they are (the frame's scale does not
// enter); the axes the rows of the rotation of the frame's negated world angles.
OrientedBox PlaceBox(const framework::CVect3& max, const framework::CVect3& min, CRepere& frame);

// The separating-axis test over fifteen axes, in this order: a's three axes, b's three, then the
// nine cross products a_i x b_j (i outer). An axis separates when the centres' distance along it
// is greater than the sum of the two projected radii; equality counts as touching. True when no
// axis separates.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);

// BoxesOverlap of the two corner pairs placed by their frames.
bool TestBoxOverlap(const BoxCorners& a, CRepere& frameA, const BoxCorners& b, CRepere& frameB);

// Walks two hierarchies of box frames (every frame of them carries a box primitive): when the two
// boxes overlap and both frames have child frames, their children are tested pairwise (A's outer,
// B's inner) and the first touching pair of children is the answer; when only one has children,
// each child against the other frame, the parts being the child and that frame (one of them has
// no children) or, below a childless frame A, those found deeper down; two childless frames touch
// as themselves. The touching parts, or null and null with false. A frame without a box primitive
// touches nothing.
bool TestHierarchyOverlap(CRepere* frameA, CRepere* frameB, CRepere** partA, CRepere** partB);

}  // namespace simulation

// BoxOverlap: placing boxes in the world and the fifteen separating axes.
#include "simulation/collision/BoxOverlap.h"

#include <cmath>
#include <vector>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CRepere.h"
#include "framework/math/CMat3.h"
#include "framework/nod/CNodClassRecord.h"

using framework::CVect3;

namespace simulation {

namespace {

// Tests whether two boxes placed by their frames overlap, and narrows a hit down through two trees
// of box frames. PlaceBox turns corners and a frame into an oriented box, and BoxesOverlap looks
// for an axis that separates two of them. TestHierarchyOverlap uses that test as a filter at each
// level and goes down to the children only where the outer boxes overlap.
constexpr int kAxes = 3;

// True when the distance d along an axis exceeds the two radii: that axis separates the boxes.
bool Separates(float d, float radiusA, float radiusB) { return std::fabs(d) > radiusA + radiusB; }

// The box primitive a frame carries; null when it carries none.
CPrimitiveBox* BoxOf(CRepere* frame) {
  CObjQRN* attached = frame->GetAttachedObject();
  // The kind is checked first because the cast below does no check of its own.
  if (attached == nullptr || attached->IsKindOf(CPrimitiveBox::ClassRecord()->classId) == 0) return nullptr;
  return static_cast<CPrimitiveBox*>(attached);
}

// The children of a frame, in order (its child cursor is left past the last).
std::vector<CRepere*> ChildrenOf(CRepere* frame) {
  std::vector<CRepere*> children;
  for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
    children.push_back(child);
  }
  return children;
}

bool Touch(CRepere** partA, CRepere** partB, CRepere* a, CRepere* b) {
  *partA = a;
  *partB = b;
  return true;
}

// Clears both outputs, so a failed test leaves no parts from an earlier one.
bool Miss(CRepere** partA, CRepere** partB) {
  *partA = nullptr;
  *partB = nullptr;
  return false;
}

}  // namespace

OrientedBox PlaceBox(const CVect3& max, const CVect3& min, CRepere& frame) {
  OrientedBox box;
  const CVect3 middle = (max + min) * 0.5f;
  frame.TransformPoint(&box.centre, middle.x, middle.y, middle.z);
  // Needs max to be at least min in each coordinate, since a negative half extent would shrink the
  // projected radii. With max.x 3 and min.x 1 the middle is 2 and the half extent 1.
  box.half = (max - min) * 0.5f;
  CVect3 angles;
  frame.GetAngles(&angles, 0);
  const CVect3 negated = angles * -1.0f;
  framework::CMat3 rotation;
  framework::MatFromEuler3(&rotation, &negated);
  for (int i = 0; i < kAxes; ++i) box.axes[i] = rotation[i];
  return box;
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  const CVect3 t = b.centre - a.centre;
  const float eA[kAxes] = {a.half.x, a.half.y, a.half.z};
  const float eB[kAxes] = {b.half.x, b.half.y, b.half.z};
  // r[i][j] is the cosine between a's axis i and b's axis j. With tA and tB, the centre offset
  // seen along each box's axes, it is all the fifteen tests need.
  float r[kAxes][kAxes];
  float tA[kAxes];
  float tB[kAxes];
  for (int i = 0; i < kAxes; ++i) {
    tA[i] = framework::DotProduct(t, a.axes[i]);
    tB[i] = framework::DotProduct(t, b.axes[i]);
    for (int j = 0; j < kAxes; ++j) r[i][j] = framework::DotProduct(a.axes[i], b.axes[j]);
  }
  for (int i = 0; i < kAxes; ++i) {
    // b's reach along a's axis i is the sum of its half extents, each weighted by how far its axis
    // leans that way. A b with half extents 1 and 1, turned by 45 degrees in the plane of that
    // axis, reaches 0.707 + 0.707 = 1.414.
    const float radiusB = eB[0] * std::fabs(r[i][0]) + eB[1] * std::fabs(r[i][1]) + eB[2] * std::fabs(r[i][2]);
    if (Separates(tA[i], eA[i], radiusB)) return false;
  }
  for (int j = 0; j < kAxes; ++j) {
    const float radiusA = eA[0] * std::fabs(r[0][j]) + eA[1] * std::fabs(r[1][j]) + eA[2] * std::fabs(r[2][j]);
    if (Separates(tB[j], radiusA, eB[j])) return false;
  }
  for (int i = 0; i < kAxes; ++i) {
    const int i1 = (i + 1) % kAxes;
    const int i2 = (i + 2) % kAxes;
    for (int j = 0; j < kAxes; ++j) {
      const int j1 = (j + 1) % kAxes;
      const int j2 = (j + 2) % kAxes;
      // The offset along a_i x b_j, worked out from the stored products without building the axis.
      // The axis is not of unit length, but distance and radii scale alike, so the comparison
      // holds. For exactly parallel edges all three are 0, and 0 > 0 separates nothing; the face
      // axes above then decide.
      const float d = tA[i2] * r[i1][j] - tA[i1] * r[i2][j];
      const float radiusA = eA[i1] * std::fabs(r[i2][j]) + eA[i2] * std::fabs(r[i1][j]);
      const float radiusB = eB[j1] * std::fabs(r[i][j2]) + eB[j2] * std::fabs(r[i][j1]);
      if (Separates(d, radiusA, radiusB)) return false;
    }
  }
  return true;
}

bool TestBoxOverlap(const BoxCorners& a, CRepere& frameA, const BoxCorners& b, CRepere& frameB) {
  return BoxesOverlap(PlaceBox(a.max, a.min, frameA), PlaceBox(b.max, b.min, frameB));
}

bool TestHierarchyOverlap(CRepere* frameA, CRepere* frameB, CRepere** partA, CRepere** partB) {
  CPrimitiveBox* boxA = BoxOf(frameA);
  CPrimitiveBox* boxB = BoxOf(frameB);
  // The null tests must come first, as the corners are read through both pointers. Children are
  // not looked at when these two boxes miss, so a frame's box has to enclose its children's boxes
  // for their contacts to be found.
  if (boxA == nullptr || boxB == nullptr || !TestBoxOverlap(boxA->GetCorners(), *frameA, boxB->GetCorners(), *frameB)) {
    return Miss(partA, partB);
  }
  // Copies of the child lists: the deeper walks move these frames' child cursors.
  const std::vector<CRepere*> childrenA = ChildrenOf(frameA);
  const std::vector<CRepere*> childrenB = ChildrenOf(frameB);
  CRepere* deepA = nullptr;
  CRepere* deepB = nullptr;
  if (childrenA.empty()) {
    if (childrenB.empty()) return Touch(partA, partB, frameA, frameB);
    for (CRepere* d : childrenB) {
      // frameA is passed down unchanged until B's side has no children either, so the parts
      // reported come from the deepest level reached.
      if (TestHierarchyOverlap(frameA, d, &deepA, &deepB)) return Touch(partA, partB, deepA, deepB);
    }
    return Miss(partA, partB);
  }
  for (CRepere* c : childrenA) {
    if (childrenB.empty()) {
      // The deeper pair only confirms the hit; the child c itself is reported, however far below
      // it the contact was found.
      if (TestHierarchyOverlap(c, frameB, &deepA, &deepB)) return Touch(partA, partB, c, frameB);
      continue;
    }
    for (CRepere* d : childrenB) {
      if (TestHierarchyOverlap(c, d, &deepA, &deepB)) return Touch(partA, partB, c, d);
    }
  }
  // Also reached when the outer boxes overlap but no pair below them does: an overlap of parents
  // alone is not a touch.
  return Miss(partA, partB);
}

}  // namespace simulation

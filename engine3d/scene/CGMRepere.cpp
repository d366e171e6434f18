// CGMRepere: world placement, matrices and the dragging of the sub-tree.
#include "engine3d/scene/CGMRepere.h"

#include "framework/nod/CNodClassRecord.h"

// Keeps each frame's placement in world coordinates and carries its child frames along when it
// changes. Position, direction and up are the source values; UpdateMatrices rebuilds m_local from
// them and marks the inverse stale, so every write to them must be followed by that call.
// SetPosition passes a plain offset down the tree, while SetAxes passes the old inverse and the
// new matrix. m_relPosition is what lets a turning parent put its children back in place.
DEFINE_CLASS_RECORD(CGMRepere, CRepere)

using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

namespace {

// m·(p, 1), the fourth component dropped.
CVect3 PointThrough(const CMat4& m, const CVect3& p) {
  CVect3 out;
  for (unsigned char i = 0; i < 3; ++i) {
    const CVect4& row = m[i];
    out[i] = row.x * p.x + row.y * p.y + row.z * p.z + row.w;
  }
  return out;
}

CVect3 Column(const CMat4& m, int j) { return CVect3(m[0][j], m[1][j], m[2][j]); }

}  // namespace

CGMRepere::CGMRepere() { SetDefaults(); }

// Resets this frame alone: children are not dragged, as neither Propagate method is called.
void CGMRepere::SetDefaults() {
  m_position = CVect3();
  m_relPosition = CVect3();
  m_direction = CVect3(0.0f, 0.0f, 1.0f);
  m_up = CVect3(0.0f, 1.0f, 0.0f);
  UpdateMatrices();
}

// A parent that is not an engine-side frame counts as no parent, so the callers then work in world
// coordinates.
CGMRepere* CGMRepere::Parent() {
  CRepere* parent = GetParentFrame();
  return parent != nullptr && parent->IsKindOf(ClassRecord()->classId) != 0 ? static_cast<CGMRepere*>(parent) : nullptr;
}

CGMRepere* CGMRepere::Resolve(framework::FrameReference reference) {
  if (reference == framework::kWorldFrame) {
    return nullptr;
  }
  if (reference == framework::kParentFrame) {
    return Parent();
  }
  // Any value other than the two constants is taken as the address of a CRepere, so the caller
  // must pass a live frame.
  CRepere* frame = reinterpret_cast<CRepere*>(reference);
  return frame->IsKindOf(ClassRecord()->classId) != 0 ? static_cast<CGMRepere*>(frame) : nullptr;
}

void CGMRepere::GetPositionXZ(float* x, float* z) {
  *x = m_position.x;
  *z = m_position.z;
}

void CGMRepere::GetPosition(CVect3* out, framework::FrameReference reference) {
  const CGMRepere* frame = Resolve(reference);
  *out = frame == nullptr ? m_position : PointThrough(frame->GetInverseMatrix(), m_position);
}

void CGMRepere::GetAxes(CVect3* direction, CVect3* up, framework::FrameReference reference) {
  const CGMRepere* frame = Resolve(reference);
  *direction = m_direction;
  *up = m_up;
  if (frame != nullptr) {
    MatRotateVect3(direction, &frame->GetInverseMatrix(), direction);
    MatRotateVect3(up, &frame->GetInverseMatrix(), up);
  }
}

void CGMRepere::SetPosition(const CVect3& position, framework::FrameReference reference, bool notify) {
  // Saved before the change, because the children are moved by the difference between new and old.
  const CVect3 old = m_position;
  CRepere::SetPosition(position, reference, notify);
  const CGMRepere* frame = Resolve(reference);
  const CGMRepere* parent = Parent();
  m_position = frame == nullptr ? position : PointThrough(frame->m_local, position);
  // When the position was given in the parent's coordinates it is kept exactly, with no rounding
  // from a trip through the inverse. Under an unturned parent at (10, 0, 0), (1, 2, 3) becomes
  // world (11, 2, 3) and stays (1, 2, 3) here.
  if (frame != nullptr && frame == parent) {
    m_relPosition = position;
  } else {
    m_relPosition = parent == nullptr ? m_position : PointThrough(parent->GetInverseMatrix(), m_position);
  }
  UpdateMatrices();
  // Children shift by the same amount as their parent, so their own m_relPosition stays valid and
  // is not touched.
  PropagateTranslation(m_position - old);
}

void CGMRepere::SetAxes(CVect3 direction, CVect3 up, framework::FrameReference reference, bool) {
  // Must be fetched before UpdateMatrices. Afterwards it would be the inverse of the new matrix,
  // the two would cancel in PropagateRotation, and the children would keep their old axes.
  const CMat4 oldInverse = GetInverseMatrix();
  direction.Normalize(1.0f);
  up.Normalize(1.0f);
  if (const CGMRepere* frame = Resolve(reference)) {
    MatRotateVect3(&direction, &frame->m_local, &direction);
    MatRotateVect3(&up, &frame->m_local, &up);
  }
  m_direction = direction;
  m_up = up;
  UpdateMatrices();
  PropagateRotation(oldInverse, m_local);
}

void CGMRepere::TransformPoint(CVect3* out, float x, float y, float z) {
  *out = PointThrough(m_local, CVect3(x, y, z));
}

void CGMRepere::InverseTransformPoint(CVect3* out, float x, float y, float z) {
  *out = PointThrough(GetInverseMatrix(), CVect3(x, y, z));
}

void CGMRepere::UpdateMatrices() {
  // The length is the sine of the angle between up and direction, so X has length 1 only when they
  // are perpendicular unit vectors; up (0, 1, 0) and direction (0, 0, 1) give (1, 0, 0).
  const CVect3 axisX = CrossProduct(m_up, m_direction);
  m_local =
      CMat4(CVect4(axisX.x, m_up.x, m_direction.x, m_position.x), CVect4(axisX.y, m_up.y, m_direction.y, m_position.y),
            CVect4(axisX.z, m_up.z, m_direction.z, m_position.z), CVect4(0.0f, 0.0f, 0.0f, 1.0f));
  m_inverseStale = true;
}

// The returned reference is to the cached member, so its contents change when the inverse is next
// recomputed.
const CMat4& CGMRepere::GetInverseMatrix() const {
  if (m_inverseStale) {
    m_local.Inverse(&m_inverse);
    m_inverseStale = false;
  }
  return m_inverse;
}

template <class Visit>
void CGMRepere::ForEachEngineChild(Visit visit) {
  ForEachChild([&visit](CRepere* child) {
    if (child->IsKindOf(ClassRecord()->classId) != 0) {
      visit(*static_cast<CGMRepere*>(child));
    }
  });
}

void CGMRepere::PropagateTranslation(const CVect3& delta) {
  ForEachEngineChild([&delta](CGMRepere& child) {
    child.m_position = child.m_position + delta;
    child.UpdateMatrices();
    child.PropagateTranslation(delta);
  });
}

// Both matrices belong to the frame that was turned and go unchanged to every level below; m_local
// is that of the direct parent, already updated.
void CGMRepere::PropagateRotation(const CMat4& oldInverse, const CMat4& newLocal) {
  ForEachEngineChild([&](CGMRepere& child) {
    CMat4 turned;
    MatMul4(&turned, &newLocal, &oldInverse);
    // New matrix x old inverse x the child's old matrix: this needs the child's m_local from
    // before its UpdateMatrices.
    MatMul4(&turned, &turned, &child.m_local);
    // The position comes from the stored relative one. If the parent at the origin turns from +Z
    // to +X, a child at relative (0, 0, 5) goes from world (0, 0, 5) to (5, 0, 0).
    child.m_position = PointThrough(m_local, child.m_relPosition);
    child.m_direction = Column(turned, 2);
    child.m_up = Column(turned, 1);
    // Has to come before the recursion, since the grandchildren are placed through this child's
    // m_local.
    child.UpdateMatrices();
    child.PropagateRotation(oldInverse, newLocal);
  });
}

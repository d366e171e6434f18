// CRepere: placement messages, the angle conventions, scale, visibility and boxes.
#include <algorithm>

#include "engine3d/graphics/CObjBounds.h"
#include "engine3d/scene/CRepere.h"
#include "framework/math/CMat4.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/services/ApplicationLinks.h"

using framework::CMat4;
using framework::CVect3;

namespace {

// Routes scale and visibility to the attached object if there is one, otherwise to the frame's
// graphics through ForEachGraphic. Angles are kept in m_angles relative to the parent: SetAngles
// builds the axes from them afresh, while SetAnglesVec turns the current axes by the difference,
// and both hand the result to SetAxes. ShowBoundingBox measures the frame and keeps a box object
// in m_boundingBox, which SetScale and SetVisible then carry along until ReleaseBoundingBox
// detaches it.
constexpr float kBoxStart = 100000.0f;
constexpr char kBoundingBoxName[] = "Bounding box";
const CVect3 kForward{0.0f, 0.0f, 1.0f};
const CVect3 kUp{0.0f, 1.0f, 0.0f};
const CVect3 kAxisX{1.0f, 0.0f, 0.0f};

// Messages carry integers, so vectors travel as addresses. Several of them point to locals of the
// sender and are valid only while SendMsg runs.
std::intptr_t AsArgument(const void* value) { return reinterpret_cast<std::intptr_t>(value); }

// Exact comparison without tolerance: the smallest difference counts as a change.
bool SameAngles(const CVect3& a, const CVect3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Rotation by angle about a copy of the axis (MatAxisRotation4 normalises its axis in place).
CMat4 Rotation(CVect3 axis, float angle) {
  CMat4 m;
  MatAxisRotation4(&m, &axis, angle);
  return m;
}

CVect3 Turned(const CMat4& m, const CVect3& v) {
  CVect3 out;
  MatRotateVect3(&out, &m, &v);
  return out;
}

// v divided by s per component; a component of s that is 0 divides nothing.
CVect3 Divided(const CVect3& v, const CVect3& s) {
  // For example (10, 6, 4) by (2, 0, 1) gives (5, 6, 4).
  return CVect3(s.x != 0.0f ? v.x / s.x : v.x, s.y != 0.0f ? v.y / s.y : v.y, s.z != 0.0f ? v.z / s.z : v.z);
}

CMat4 Product(const CMat4& a, const CMat4& b) {
  CMat4 out;
  MatMul4(&out, &a, &b);
  return out;
}

}  // namespace

void CRepere::GetPositionXZ(float*, float*) {}

void CRepere::GetPosition(CVect3*, framework::FrameReference) {}

void CRepere::GetAxes(CVect3*, CVect3*, framework::FrameReference) {}

void CRepere::SetPosition(const CVect3& position, framework::FrameReference reference, bool notify) {
  if (notify && m_attached) {
    SendMsg(m_attached.Get(), EMSG_POSITION_SET, AsArgument(&position), reference);
  }
}

void CRepere::SetAxes(CVect3, CVect3, framework::FrameReference, bool) {}

void CRepere::TransformPoint(CVect3*, float, float, float) {}

void CRepere::InverseTransformPoint(CVect3*, float, float, float) {}

// World angles are the plain sum of the angles up the parent chain, per component and without
// wrapping: 10 here, 20 in the parent and 30 above it give 60.
void CRepere::GetAngles(CVect3* out, int local) {
  *out = m_angles;
  if (local != 0) {
    return;
  }
  for (const CRepere* ancestor = m_parent; ancestor != nullptr; ancestor = ancestor->m_parent) {
    *out = *out + ancestor->m_angles;
  }
}

// With local 0 the angles are world angles and the ancestors' sum is taken off; otherwise they are
// relative to the parent. If the ancestors sum to 30, a world 50 is stored as 20, while a local 50
// is stored as 50 and reported as world 80.
void CRepere::SetAngles(float x, float y, float z, int local, bool notify) {
  CVect3 above;
  if (m_parent != nullptr) {
    m_parent->GetAngles(&above, 0);
  }
  const CVect3 given(x, y, z);
  // Not const: the attached object may change the angles in place (a point primitive or a weather
  // object never turns).
  CVect3 own = local != 0 ? given : given - above;
  const CVect3 world = local != 0 ? given + above : given;
  if (SameAngles(own, m_angles)) {
    return;
  }
  if (notify && m_attached) {
    SendMsg(m_attached.Get(), EMSG_ROTATION_SET, AsArgument(&own), AsArgument(&world));
  }
  // Stored after the message, so that changes the attached object made to own are kept and also
  // shape the axes below.
  m_angles = own;
  // Rotations do not commute: another order of y, x and z would give a different orientation for
  // the same angles.
  const CMat4 r = Product(Product(Rotation(kUp, own.y), Rotation(kAxisX, own.x)), Rotation(kForward, own.z));
  SetAxes(Turned(r, kForward), Turned(r, kUp), framework::kParentFrame, true);
}

// Turns the current axes by the change in each angle instead of starting from kForward and kUp.
// Going from z 10 to z 25 turns by 15 about the direction. The angles are compared with m_angles
// as they are, so they count as relative to the parent.
void CRepere::SetAnglesVec(const CVect3* angles, int, bool) {
  if (SameAngles(*angles, m_angles)) {
    return;
  }
  CVect3 direction;
  CVect3 up;
  GetAxes(&direction, &up, framework::kParentFrame);
  const CVect3 side = CrossProduct(direction, up);
  const CMat4 m1 = Rotation(direction, angles->z - m_angles.z);
  const CMat4 m2 = Rotation(Turned(m1, up), angles->y - m_angles.y);
  // Each axis is first carried along by the turns before it, so m1, m2 and m3 must be worked out
  // in this order.
  const CMat4 m3 = Rotation(Turned(m2, Turned(m1, side)), angles->x - m_angles.x);
  const CMat4 m = Product(Product(m3, m2), m1);
  SetAxes(Turned(m, direction), Turned(m, up), framework::kParentFrame, true);
  // Updated last, because the three differences above need the old angles.
  m_angles = *angles;
}

void CRepere::SetScale(const CVect3* scale, bool toObject) {
  if (m_attached && toObject) {
    // The object may change the requested scale (weather zones keep x and z equal).
    CVect3 requested = *scale;
    SendMsg(m_attached.Get(), EMSG_SCALE_SET, AsArgument(&requested), 0);
    m_attached->SetScale(requested);
  } else {
    // Also taken when an object is attached but toObject is false.
    ForEachGraphic([scale](CNod* node, framework::GraphicLink* graphic) {
      if (node->IsKindOf(CMsg::ClassRecord()->classId) != 0) {
        SendMsg(static_cast<CMsg*>(node), EMSG_SCALE_SET, AsArgument(scale), 0);
      }
      graphic->SetScale(*scale);
    });
  }
  if (framework::GraphicLink* box = framework::AsGraphic(m_boundingBox.Get())) {
    box->SetScale(*scale);
  }
}

void CRepere::GetScale(CVect3* out) {
  if (m_attached) {
    m_attached->GetScale(out);
    return;
  }
  // The maximum is taken per component, so the result may match no single graphic: (1, 2, 1) and
  // (3, 1, 1) give (3, 2, 1).
  CVect3 largest;
  ForEachGraphic([&largest](CNod*, framework::GraphicLink* graphic) {
    CVect3 s;
    graphic->GetScale(&s);
    largest.Set(std::max(largest.x, s.x), std::max(largest.y, s.y), std::max(largest.z, s.z));
  });
  *out = largest;
}

void CRepere::SetVisible(bool visible) {
  if (m_attached) {
    m_attached->SetVisible(visible);
  } else {
    ForEachGraphic([visible](CNod*, framework::GraphicLink* g) { g->SetVisible(visible, 0); });
  }
  SetBoundingBoxVisible(visible);
}

bool CRepere::GetBoundingBox(CVect3* min, CVect3* max, int mode) {
  // Starts inside out so that the first box found replaces both corners. This holds for
  // coordinates within plus or minus 100000. Without an attached object, a false result leaves
  // these start values in min and max.
  min->SetAll(kBoxStart);
  max->SetAll(-kBoxStart);
  if (m_attached) {
    return m_attached->GetBoundingBox(min, max, mode);
  }
  CVect3 offset;
  // Mode -1 leaves the boxes of the graphics without the frame's position, which ShowBoundingBox
  // relies on; other modes shift them by it.
  if (mode != -1) {
    GetPosition(&offset, framework::kWorldFrame);
  }
  bool found = false;
  ForEachGraphic([&](CNod*, framework::GraphicLink* graphic) {
    CVect3 low;
    CVect3 high;
    if (!graphic->HasVisiblePart() || !graphic->GetBoundingBox(&low, &high, mode)) {
      return;
    }
    low = low + offset;
    high = high + offset;
    min->Set(std::min(min->x, low.x), std::min(min->y, low.y), std::min(min->z, low.z));
    max->Set(std::max(max->x, high.x), std::max(max->y, high.y), std::max(max->z, high.z));
    found = true;
  });
  return found;
}

void CRepere::ShowBoundingBox(bool show) {
  // An existing box is kept as it is and not measured again; to refresh it, hide it first.
  if (show && m_boundingBox) {
    return;
  }
  // Hiding is done by this call alone; the test below then returns.
  ReleaseBoundingBox();
  CVect3 min;
  CVect3 max;
  if (!show || !GetBoundingBox(&min, &max, -1)) {
    return;
  }
  CNod* made = nullptr;
  framework::CreateObjectById(framework::ClassIdOf("CObjBounds"), &made);
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  auto* box = dynamic_cast<CObjBounds*>(held.Get());
  if (box == nullptr) {
    return;
  }
  CVect3 scale;
  GetScale(&scale);
  // The measured corners are divided by the scale because the box gets that scale itself on the
  // next line: a corner at 10 with scale 2 is stored as 5 and shown at 10. Later calls of SetScale
  // can then resize the box without measuring.
  box->SetBounds(Divided(min, scale), Divided(max, scale), kBoundingBoxName, this);
  box->SetScale(scale);
  m_boundingBox = std::move(held);
}

void CRepere::SetBoundingBoxVisible(bool visible) {
  if (framework::GraphicLink* box = framework::AsGraphic(m_boundingBox.Get())) {
    box->SetVisible(visible, 0);
  }
}

bool CRepere::HasBoundingBox() const { return static_cast<bool>(m_boundingBox); }

void CRepere::ReleaseBoundingBox() {
  if (framework::GraphicLink* box = framework::AsGraphic(m_boundingBox.Get())) {
    // Undoes the tie to this frame made through SetBounds, and must come before Reset drops the
    // pointer.
    box->DetachFromFrame(this);
  }
  m_boundingBox.Reset();
}

bool CRepere::Reset() {
  SetPosition(m_savedPosition, framework::kWorldFrame, true);
  SetAxes(m_savedDirection, m_savedUp, framework::kWorldFrame, true);
  return true;
}

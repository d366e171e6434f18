// CCorvaneObject: the sail-flap machinery: the twist, scale and length oscillators and their
// effect on the children, deformers, and the single-point phase operations.
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

// Turns the object's twist, scale and length oscillators into movement of its children, and edits
// the animation offsets and flags of single points. Each child's movement is summed in
// dynamicOffset and added to restPosition to give localPose, so the rest position stays a fixed
// reference. The stepped twist, scale and length remain on the object, where ComputeShape reads
// them later in the same update.
constexpr int kTurn = CCorvaneMath::kTurn;

int WrapUnits(int64_t a) {
  a %= kTurn;
  return static_cast<int>(a < 0 ? a + kTurn : a);
}

// The child's local orientation turned by angle units about z: Rz(a) x (A x B x C).
CorvaneQuat TwistedOrientation(const CCorvaneObject& child, int angle) {
  // A quaternion holds half the rotation angle. The shift drops the last bit of an odd angle, so
  // 720 and 721 both use table entry 360.
  const int half = angle >> 1;
  const CorvaneQuat rz{CCorvaneMath::TableCos(half), 0.0f, 0.0f, CCorvaneMath::TableSin(half)};
  const CorvaneQuat abc = CCorvaneMath::QuatMultiply(CCorvaneMath::QuatMultiply(child.quatA, child.quatB), child.quatC);
  return CCorvaneMath::QuatMultiply(rz, abc);
}

}  // namespace

void CCorvaneObject::StepOscillators() {
  const uint32_t keepMask = kLengthKeepsChildren | kTwistKeepsChildren | kScaleKeepsChildren;
  // The blocks below add into dynamicOffset, so clearing it first lets twist, scale and length
  // combine within one step. The clear runs only when none of the three keep flags is set.
  if (!(flags & keepMask)) {
    for (CCorvaneObject* c = FirstChild(); c; c = c->NextSibling()) c->dynamicOffset = {};
  }

  twistOsc.Step();
  twist = twistOsc.offset + restTwist;
  if (twist != 0.0f && !(flags & kTwistKeepsChildren)) {
    // Children follow the end of the object at -length. ComputeShape turns that end only when
    // kTwistSense is set, so otherwise the angle is 0. A twist of 0.25 gives 719.75, about a
    // quarter turn of 2880 units.
    const int a = (flags & kTwistSense) ? CCorvaneMath::WrapAngle(CCorvaneMath::RoundAngle(twist * 2879.0)) : 0;
    const float c = CCorvaneMath::TableCos(a);
    const float s = CCorvaneMath::TableSin(a);
    for (CCorvaneObject* child = FirstChild(); child; child = child->NextSibling()) {
      const float px = child->restPosition.x;
      const float py = child->restPosition.y;
      // Stores the rotated rest position minus the rest position, so that adding restPosition
      // gives the rotated point: (10, 0) turned by a quarter gets the offset (-10, 10) and lands
      // on (0, 10).
      child->dynamicOffset.x += c * px - s * py - px;
      child->dynamicOffset.y += s * px + c * py - py;
      child->localPose.q = TwistedOrientation(*child, a);
      child->localPose.t.x = px + child->dynamicOffset.x;
      child->localPose.t.y = py + child->dynamicOffset.y;
    }
  }

  scaleOsc.Step();
  scale = scaleOsc.offset + restScale;
  // The fraction is taken of the current scale, hence the zero test before dividing. Rest scale 1
  // with offset 0.25 gives 0.2, which moves a child from x = 10 to 12.
  if (scaleOsc.offset != 0.0f && scale != 0.0f && !(flags & kScaleKeepsChildren)) {
    const float f = scaleOsc.offset / scale;
    for (CCorvaneObject* child = FirstChild(); child; child = child->NextSibling()) {
      child->dynamicOffset.x += f * child->restPosition.x;
      child->dynamicOffset.y += f * child->restPosition.y;
      child->localPose.t.x = child->restPosition.x + child->dynamicOffset.x;
      child->localPose.t.y = child->restPosition.y + child->dynamicOffset.y;
    }
  }

  lengthOsc.Step();
  length = lengthOsc.offset + restLength;
  if (lengthOsc.offset != 0.0f && !(flags & kLengthKeepsChildren)) {
    for (CCorvaneObject* child = FirstChild(); child; child = child->NextSibling()) {
      // The rows run towards negative z, so a longer object carries its children down by the same
      // amount.
      child->dynamicOffset.z -= lengthOsc.offset;
      child->localPose.t.z = child->restPosition.z + child->dynamicOffset.z;
    }
  }
}

CCorvaneDeformer* CCorvaneObject::AddDeformer(int type) {
  if (deformerCount >= kMaxDeformers) return nullptr;
  auto* d = new CCorvaneDeformer;
  d->type = type;
  d->pose = CCorvaneMath::ComputeWorldPose(*this);
  CCorvaneMath::QuatNormalize(d->pose.q);
  const CorvaneVec3 tip = CCorvaneMath::RotateByQuat(d->pose.q, {0.0f, 0.0f, -length});
  float heading = 0.0f, elevation = 0.0f;
  int angle = 0;
  switch (type) {
    case 2: {
      const int status = CCorvaneMath::QuatToAxisAngles(d->pose.q, heading, elevation, angle);
      if (status == 1) heading = elevation = 0.0f;
      if (status == 2) heading = 0.0f;
      d->angles = {heading, elevation, static_cast<float>(angle)};
      // A turn by a negative angle equals the positive turn about the opposite axis, so elevation
      // changes sign and heading moves by half a turn: (300, 100, -50) becomes (-1140, -100, 50).
      if (d->angles.z < 0.0f) {
        d->angles.z = -d->angles.z;
        d->angles.y = -d->angles.y;
        d->angles.x += d->angles.x >= 0.0f ? -1440.0f : 1440.0f;
      }
      break;
    }
    case 4:
    case 32:
    case 64:
      d->length = restLength;
      d->pose.t = {d->pose.t.x + tip.x, d->pose.t.y + tip.y, d->pose.t.z + tip.z};
      if (type == 64) d->direction = CCorvaneMath::RotateByQuat(d->pose.q, {0.0f, -1.0f, 0.0f});
      break;
    case 8:
    case 16: {
      const int status = CCorvaneMath::QuatToAxisAngles(d->pose.q, heading, elevation, angle);
      if (status != 0) heading = 0.0f;
      d->angles = {heading, elevation, static_cast<float>(angle)};
      break;
    }
    default: break;
  }
  deformers.AddTail(d);
  // The table is refilled from the list and the count taken from the table, so all three agree
  // before the next capacity check.
  deformerTable.clear();
  for (CCorvaneNode* n = deformers.Head(); n; n = n->Next()) {
    deformerTable.push_back(static_cast<CCorvaneDeformer*>(n));
  }
  deformerCount = static_cast<int32_t>(deformerTable.size());
  return d;
}

// Adds the chord from the stored phase to the phase plus angle. The phase itself is not advanced,
// so every call measures from the same start: radius 2, phase 0 and angle 720 add (-2, 2).
void CCorvaneObject::AdvancePointPhase(CCorvanePoint* point, int angle) {
  if (!point) return;
  const int p = WrapUnits(point->phase);
  const int q = WrapUnits(static_cast<int64_t>(p) + angle);
  const float r = point->radius;
  point->offset.x += r * (CCorvaneMath::TableCos(q) - CCorvaneMath::TableCos(p));
  point->offset.y += r * (CCorvaneMath::TableSin(q) - CCorvaneMath::TableSin(p));
}

// Moves the point along its own radius direction, outwards for a positive factor when the radius
// is positive. Repeated calls add up in the offset.
void CCorvaneObject::PushPointByPhase(CCorvanePoint* point, float factor) {
  if (!point) return;
  const int p = WrapUnits(point->phase);
  point->offset.x += factor * point->radius * CCorvaneMath::TableCos(p);
  point->offset.y += factor * point->radius * CCorvaneMath::TableSin(p);
}

void CCorvaneObject::LockRowPoints(CCorvaneRow* row) {
  if (!row) return;
  for (int i = 0; i < row->pointCount; ++i) row->points[i].flags |= CCorvanePoint::kLocked;
}

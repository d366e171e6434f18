// CCorvaneObject: the per-frame update (oscillators, morph targets, shape, cloth), the shape
// computation (twist, scale, length, arcs, curvature terms) and the row pass that feeds the
// render context's tessellation.
#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

// Computes one frame of the object's shape from its rows, then derives the values that cloth and
// rendering use. Update steps the oscillators first because ComputeShape reads their twist, scale
// and length, and it runs the cloth stages last because they follow the new positions. Row centres
// and arcs are settled before curvature is taken. RunRowPass reads those arcs, so it needs a
// computed shape.
constexpr float kMinRowFactor = 0.0001f;
constexpr int kTurn = CCorvaneMath::kTurn;

int WrapUnits(int64_t a) {
  a %= kTurn;
  return static_cast<int>(a < 0 ? a + kTurn : a);
}

}  // namespace

int CCorvaneObject::Update() {
  if (IsDisabled()) return kUpdateRefused;
  StepOscillators();
  CCorvaneDeformStage& stage = core->DeformStage();
  stage.FollowRows(*this);  // morph targets
  ComputeShape();
  PostStages();
  return 0;
}

// Both cloth stages depend on rows of equal size, so neither runs without sameRowSizes. When both
// flags are set, forces are applied before the relaxation.
void CCorvaneObject::PostStages() {
  if (!sameRowSizes) return;
  CCorvaneDeformStage& stage = core->DeformStage();
  if (flags & kGridCloth) stage.ApplyClothForces(*this);
  if (flags & kSecondCloth) stage.RelaxCloth(*this);
}

void CCorvaneObject::ComputeShape() {
  if (IsDisabled()) return;
  // The pinch rewrites the rows' v and the points' radii, so it has to run before the loop below
  // reads them.
  if (flags & kPinch) CCorvanePrimitiveBuilder::DistributePoints(*this);
  if (rowTable.size() != rows.Count()) RebuildRowTable();
  const int n = static_cast<int>(rowTable.size());
  const float e = n > 0 ? rowTable[0]->v : 0.0f;
  const float span = n > 0 ? rowTable[n - 1]->v - e : 1.0f;
  // Rows that all sit at one place along the length get no progressive twist (C = 0).
  const float k = span != 0.0f ? 1.0f / span : 0.0f;
  const bool sense = (flags & kTwistSense) != 0;
  const float S = scale;
  const float L = length;
  const float T = twist;

  double arcSum = 0.0;
  float prevX = 0.0f, prevY = 0.0f, prevZ = 0.0f;
  for (int r = 0; r < n; ++r) {
    CCorvaneRow& row = *rowTable[r];
    float A = row.scale * S;
    // Written as a negated comparison so that NaN is caught together with zero, negative and tiny
    // factors. The row keeps a small positive size instead of collapsing or turning inside out.
    if (!(A >= kMinRowFactor)) A = kMinRowFactor;
    float B;
    if (row.rowFlags & CCorvaneRow::kFirstRow) {
      B = sense ? 0.0f : T * 2879.0f;
    } else if (row.rowFlags & CCorvaneRow::kLastRow) {
      B = sense ? T * 2879.0f : 0.0f;
    } else {
      // Inner rows take a share of the twist by their place between the first and last v. With T =
      // 0.5 and C = 0.25, the row turns by about 360 units with the sense flag and about 1080
      // without it.
      const float C = (row.v - e) * k;
      B = T * (sense ? C : 1.0f - C) * 2879.0f;
    }
    if (B < 0.0f) B += 2880.0f;
    const int index = CCorvaneMath::WrapAngle(
        CCorvaneMath::RoundAngle(static_cast<double>(B) + static_cast<double>(row.twistOffset)));
    const float c = CCorvaneMath::TableCos(index);
    const float s = CCorvaneMath::TableSin(index);
    row.rotCentreX = c * row.centreX - s * row.centreY;
    row.rotCentreY = c * row.centreY + s * row.centreX;
    if (flags & kScaleCentres) {
      row.rotCentreX *= A;
      row.rotCentreY *= A;
    }
    // The length runs down the negative z axis: v = 0.5 with length 40 puts the centre at -20.
    row.centreZ = -(row.v * L);
    if (r > 0) {
      const double dz = row.centreZ - prevZ;
      if (flags & kArc3D) {
        const double dx = row.rotCentreX - prevX;
        const double dy = row.rotCentreY - prevY;
        arcSum += std::sqrt(dx * dx + dy * dy + dz * dz);
      } else {
        arcSum += std::fabs(dz);
      }
    }
    // Holds the running distance for now; the division after the loop turns it into a fraction of
    // the whole. Centres at z = 0, -10 and -40 end with arcs 0, 0.25 and 1.
    row.arc = static_cast<float>(arcSum);
    prevX = row.rotCentreX;
    prevY = row.rotCentreY;
    prevZ = row.centreZ;

    for (int i = 0; i < row.pointCount; ++i) {
      CCorvanePoint& p = row.points[i];
      // Reducing the phase first and adding in 64 bits keeps the sum from overflowing for any
      // stored phase.
      const int angle = WrapUnits(static_cast<int64_t>(index) + p.phase % kTurn);
      const float radius = p.radius * A;
      p.radiusX = radius * CCorvaneMath::TableCos(angle);
      p.radiusY = radius * CCorvaneMath::TableSin(angle);
      // The animation offset is added after twist and scale, so it is neither turned nor resized
      // with the row.
      p.position = {p.radiusX + p.offset.x, p.radiusY + p.offset.y, p.zOffset + p.offset.z};
      p.objectPos = {row.rotCentreX + p.position.x, row.rotCentreY + p.position.y, row.centreZ + p.position.z};
    }
  }
  if (arcSum > 0.0) {
    for (CCorvaneRow* row : rowTable) row->arc = static_cast<float>(row->arc / arcSum);
  } else {
    // All row centres coincide: the rows share the length evenly.
    for (int r = 0; r < n; ++r) rowTable[r]->arc = n > 1 ? static_cast<float>(r) / (n - 1) : 0.0f;
  }
  if ((flags & kGridCloth) && (flags & kCurvature) && sameRowSizes) ComputeCurvature();
}

void CCorvaneObject::ComputeCurvature() {
  const int n = static_cast<int>(rowTable.size());
  // Takes the animation offset out again, so curvature describes the undisturbed shape and not the
  // current sail movement.
  auto base = [](const CCorvanePoint& p) {
    return CorvaneVec3{p.objectPos.x - p.offset.x, p.objectPos.y - p.offset.y, p.objectPos.z - p.offset.z};
  };
  for (int r = 0; r < n; ++r) {
    CCorvaneRow& row = *rowTable[r];
    const bool inner = r > 0 && r < n - 1 && !(flags & kZeroCurvature);
    for (int i = 0; i < row.pointCount; ++i) {
      CCorvanePoint& p = row.points[i];
      p.curvature = {};
      if (!inner) continue;
      // The end points of an open row lack a neighbour on one side and keep zero curvature, as the
      // first and last rows do.
      if (row.IsOpen() && (i == 0 || i == row.pointCount - 1)) continue;
      const CCorvaneRow& prev = *rowTable[r - 1];
      const CCorvaneRow& next = *rowTable[r + 1];
      // Same row sizes were checked, but a row may still have been resized since: stay inside.
      if (i >= prev.pointCount || i >= next.pointCount) continue;
      // At the seam of a closed row the index passed to PointAt is -1 or pointCount, so PointAt
      // has to accept both.
      const CorvaneVec3 neighbours[4] = {base(*row.PointAt(i - 1)), base(*row.PointAt(i + 1)), base(prev.points[i]),
                                         base(next.points[i])};
      const CorvaneVec3 own = base(p);
      // Four times the point minus its four neighbours: zero on an evenly spaced flat grid, and 4
      // in z for a point raised by 1 above neighbours at 0.
      p.curvature = {4.0f * own.x, 4.0f * own.y, 4.0f * own.z};
      for (const CorvaneVec3& q : neighbours) {
        p.curvature.x -= q.x;
        p.curvature.y -= q.y;
        p.curvature.z -= q.z;
      }
    }
  }
}

void CCorvaneObject::RunRowPass() {
  CCorvaneContext& context = core->Context();
  context.PrepareRowBlend(this);
  for (CCorvaneRow* row : rowTable) {
    row->blendCopy = row->blend;
    // Arc runs from 0 to 1, so texture v runs from texVOffset to texVOffset + texVScale. It must
    // be set before BlendRow is called for the row.
    if (row->pointCount > 0) row->points[0].v = row->arc * texVScale + texVOffset;
    if (row->rowFlags & CCorvaneRow::kUsedBySpans) context.BlendRow(row);
  }
  context.JoinLinkedObjects(this);
}

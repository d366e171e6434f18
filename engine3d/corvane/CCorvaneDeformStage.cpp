// CCorvaneDeformStage: the scratch areas and the two cloth passes (forces, relaxation) over one
// mesh object's control points.
#include "engine3d/corvane/CCorvaneDeformStage.h"

#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneVec3Ops.h"

using corvane_vec::Add;
using corvane_vec::AddTo;
using corvane_vec::Dot;
using corvane_vec::Length;
using corvane_vec::Scale;
using corvane_vec::Sub;

namespace {

using Stage = CCorvaneDeformStage;

// [0, 1]; NaN counts as 0.
float ClampUnit(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return std::min(x, 1.0f);
}

// Each component limited to [-limit, limit]; NaN becomes 0 so one bad value cannot spread through
// the cloth from frame to frame.
CorvaneVec3 ClampComponents(const CorvaneVec3& v, float limit) {
  const float l = std::fabs(limit);
  const auto clamp = [l](float x) { return std::isnan(x) ? 0.0f : std::clamp(x, -l, l); };
  return {clamp(v.x), clamp(v.y), clamp(v.z)};
}

// Column of the falloff and ratio-power tables for a ratio x >= 0: trunc(64 x / (x + 1)).
int RatioColumn(double x) {
  if (std::isinf(x)) return CCorvaneMath::kFalloffMax;
  return CCorvaneMath::TruncIndex(64.0 * x / (x + 1.0), 0, CCorvaneMath::kFalloffMax);
}

// Calls visit(neighbour) for the previous and next point of point k in its row: wrapping round a
// closed row, one neighbour at the ends of an open row.
template <class Visit>
void ForEachInRowNeighbour(const CCorvaneRow& row, int k, bool open, Visit visit) {
  const int n = row.pointCount;
  if (open) {
    if (k > 0) visit(row.points[k - 1]);
    if (k < n - 1) visit(row.points[k + 1]);
  } else {
    visit(row.points[(k + n - 1) % n]);
    visit(row.points[(k + 1) % n]);
  }
}

// Calls visit(j, k, slot, open) for point k of row j, rows in list order, slot counting the points
// from 0; open is the row's open flag, which stays set for every row after the first open one.
template <class Visit>
void ForEachClothPoint(const std::vector<CCorvaneRow*>& rows, Visit visit) {
  bool open = false;
  int slot = 0;
  for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
    open = open || rows[j]->IsOpen();
    for (int k = 0; k < rows[j]->pointCount; ++k, ++slot) visit(j, k, slot, open);
  }
}

// What pushes the points of one object in the force pass.
struct ClothForces {
  CorvaneVec3 wind;
  const CCorvaneDeformer* sources[CCorvaneObject::kMaxDeformers];
  int sourceCount = 0;
  bool positionMode = false;
  bool counted = false;
  bool restSpring = false;
};

// The force on point k of row j: the pull of its neighbours (offsets, or object-space positions
// with the curvature term in position mode), the wind, the rest spring and the sources.
CorvaneVec3 PointForce(const ClothForces& forces, const std::vector<CCorvaneRow*>& rows, int j, int k, bool open) {
  const bool positionMode = forces.positionMode;
  const CCorvaneRow& row = *rows[j];
  const CCorvaneRow* prev = j > 0 ? rows[j - 1] : nullptr;
  const CCorvaneRow* next = j + 1 < static_cast<int>(rows.size()) ? rows[j + 1] : nullptr;
  const CCorvanePoint& p = row.points[k];
  CorvaneVec3 sum;
  int used = 0;
  const auto addNeighbour = [&](const CCorvanePoint& n, bool skipPinned) {
    if (skipPinned && (n.flags & Stage::kPointPinned)) return;
    AddTo(sum, positionMode ? n.objectPos : n.offset);
    ++used;
  };
  ForEachInRowNeighbour(row, k, open, [&](const CCorvanePoint& n) { addNeighbour(n, positionMode); });
  if (prev) addNeighbour(prev->points[k], true);
  if (next) addNeighbour(next->points[k], true);

  CorvaneVec3 force;
  if (positionMode) {
    force = Sub(sum, Scale(p.objectPos, static_cast<float>(used)));
    if (!(p.flags & Stage::kPointNoCurvature)) AddTo(force, p.curvature);
  } else {
    force = Sub(sum, Scale(p.offset, forces.counted ? static_cast<float>(used) : 4.0f));
  }
  AddTo(force, forces.wind);
  if (forces.restSpring) AddTo(force, Sub(p.clothRest, p.objectPos));

  for (int s = 0; s < forces.sourceCount; ++s) {
    const CCorvaneDeformer& src = *forces.sources[s];
    const CorvaneVec3 d = Sub(src.objectPosition, p.objectPos);
    const float r = Length(d);
    // A point exactly on the source has no direction to be pushed in.
    if (!(r > 0.0f) || !std::isfinite(r)) continue;
    const int sharp = Stage::TruncIndex(static_cast<double>(src.sharpness) * 64.0, 0, Stage::kFalloffMax);
    const int distance = RatioColumn(static_cast<double>(r) * src.invRadius);
    float weight;
    if (src.type == Stage::kPointSource) {
      weight = Stage::Falloff(sharp, distance);
    } else {
      const float c = -Dot(d, src.objectDirection) / r;
      if (!(c > 0.0f)) continue;  // the point lies behind the cone
      weight = Stage::RatioPower(sharp, RatioColumn(c)) * Stage::Falloff(Stage::kFalloffMax, distance);
    }
    AddTo(force, Scale(d, src.strength * weight / r));
  }
  return force;
}

// The rest shape of a point: radius vector and z offset.
CorvaneVec3 RestShape(const CCorvanePoint& p) { return {p.radiusX, p.radiusY, p.zOffset}; }

float StrainOfVectors(CorvaneVec3 d, CorvaneVec3 d0) {
  const float rest = Dot(d0, d0);
  if (rest == 0.0f) return 0.0f;
  return Dot(d, d) / rest - 1.0f;
}

}  // namespace

CCorvaneDeformStage::CCorvaneDeformStage() : m_points(kMaxPoints), m_objects(kMaxObjects) {
  m_chain.reserve(kMaxChain + 1);
  m_records.reserve(CCorvaneObject::kMaxDeformers);
}

CCorvaneDeformStage::~CCorvaneDeformStage() = default;

float CCorvaneDeformStage::StrainOf(const CCorvanePoint& a, const CCorvanePoint& b) {
  return StrainOfVectors(Sub(a.position, b.position), Sub(RestShape(a), RestShape(b)));
}

float CCorvaneDeformStage::StrainOfWithLift(const CCorvanePoint& a, const CCorvanePoint& b, float lift) {
  CorvaneVec3 d = Sub(a.position, b.position);
  CorvaneVec3 d0 = Sub(RestShape(a), RestShape(b));
  d.z += lift;
  d0.z += lift;
  return StrainOfVectors(d, d0);
}

int CCorvaneDeformStage::ClothPointCount(const CCorvaneObject& object) const {
  if (object.rowTable.size() != object.rows.Count()) return -1;
  const int rows = static_cast<int>(object.rowTable.size());
  if (rows == 0) return 0;
  const int perRow = object.rowTable[0]->pointCount;
  // Cross-row neighbours share their index: every row must have the same point count.
  for (const CCorvaneRow* row : object.rowTable) {
    if (row->pointCount != perRow || (perRow > 0 && !row->points)) return -1;
  }
  const int64_t total = static_cast<int64_t>(rows) * perRow;
  return total <= kMaxPoints ? static_cast<int>(total) : -1;
}

bool CCorvaneDeformStage::ApplyClothForces(CCorvaneObject& object) {
  if (ClothPointCount(object) < 0) return false;
  const std::vector<CCorvaneRow*>& rows = object.rowTable;
  const int rowCount = static_cast<int>(rows.size());
  if (rowCount == 0) return true;
  const int perRow = rows[0]->pointCount;

  // 1. Deformers: the uniform wind sums into one force; sources are prepared in object space.
  ClothForces forces;
  for (CCorvaneDeformer* d : object.deformerTable) {
    if (!d->IsEnabled()) continue;
    if (d->type == kWind) {
      AddTo(forces.wind, Scale(AnglesToDirection(d->angles.x, d->angles.y), d->strength));
    } else if (d->type == kPointSource || d->type == kConeSource) {
      d->sharpness = ClampUnit(d->sharpness);
      d->invRadius = d->length > 0.0f ? 1.0f / d->length : 0.0f;
      d->objectPosition = PoseInverseTransformPoint(object.worldPose, d->pose.t);
      if (d->type == kConeSource) {
        d->objectDirection = InverseRotateByQuat(object.worldPose.q, d->direction);
        Normalize(d->objectDirection);
      }
      // A source without a positive radius reaches nothing (its falloff is 0 everywhere).
      if (d->invRadius > 0.0f && std::isfinite(d->invRadius) && forces.sourceCount < CCorvaneObject::kMaxDeformers) {
        forces.sources[forces.sourceCount++] = d;
      }
    }
  }

  // 2. Limits and the carry factor's terms.
  const float limit = 8.0f * object.length;
  const float carryU = ClampUnit(object.clothParams[0]);
  const float carryV = ClampUnit(object.clothParams[1]);
  const float columnSlope = object.clothParams[2];
  const float rowSlope = object.clothParams[3];
  const float carryBase = object.morphInertia - carryU * columnSlope - carryV * rowSlope;
  const float columnStep = perRow > 1 ? columnSlope / static_cast<float>(perRow - 1) : 0.0f;
  const float rowStep = rowCount > 1 ? rowSlope / static_cast<float>(rowCount - 1) : 0.0f;

  forces.positionMode = (object.flags & kPositionMode) != 0;
  forces.counted = (object.flags & kCountedNeighbours) != 0;
  forces.restSpring = (object.flags & kRestSpring) != 0;
  const float gain = 0.1f * object.morphGain;

  // 3. Every point from the previous state into its scratch slot.
  ForEachClothPoint(rows, [&](int j, int k, int slot, bool open) {
    const CCorvanePoint& p = rows[j]->points[k];
    const CorvaneVec3 force = PointForce(forces, rows, j, k, open);
    PointSlot& out = m_points[slot];
    if (p.flags & CCorvanePoint::kLocked) {
      out.displacement = {};
    } else {
      const float carry = std::max(0.0f, carryBase + k * columnStep + j * rowStep);
      out.displacement = Add(Scale(force, gain), Scale(p.clothVelocity, carry));
    }
    out.value = ClampComponents(Add(p.offset, out.displacement), limit);
  });

  // 4. Write back.
  ForEachClothPoint(rows, [&](int j, int k, int slot, bool) {
    CCorvanePoint& p = rows[j]->points[k];
    p.offset = m_points[slot].value;
    p.clothVelocity = m_points[slot].displacement;
    p.position = Add(p.offset, RestShape(p));
  });
  return true;
}

bool CCorvaneDeformStage::RelaxCloth(CCorvaneObject& object) {
  if (ClothPointCount(object) < 0) return false;
  const std::vector<CCorvaneRow*>& rows = object.rowTable;
  const int rowCount = static_cast<int>(rows.size());
  const float limit = object.length;
  const float gain = 0.25f * object.morphGain;

  ForEachClothPoint(rows, [&](int j, int k, int slot, bool open) {
    const CCorvaneRow& row = *rows[j];
    const CCorvanePoint& p = row.points[k];
    CorvaneVec3 sum;
    ForEachInRowNeighbour(
        row, k, open, [&](const CCorvanePoint& n) { AddTo(sum, Scale(Sub(n.position, p.position), StrainOf(n, p))); });
    for (const int other : {j - 1, j + 1}) {
      if (other < 0 || other >= rowCount) continue;
      const CCorvanePoint& n = rows[other]->points[k];
      const float lift = (rows[other]->v - row.v) * limit;
      AddTo(sum, Scale(Sub(n.position, p.position), StrainOfWithLift(n, p, lift)));
    }
    m_points[slot].value = ClampComponents(Scale(sum, gain), limit);
  });
  ForEachClothPoint(rows,
                    [&](int j, int k, int slot, bool) { AddTo(rows[j]->points[k].offset, m_points[slot].value); });
  return true;
}

// CCorvanePrimitiveBuilder: the flat sheet, sphere, tube and profile sheet, the settings every
// primitive shares, and the pinch distribution.
#include "engine3d/corvane/CCorvanePrimitiveBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

// Builds mesh objects as stacks of rows whose points are given by radius and phase. Build picks a
// builder by type. The builders here check the counts before allocating, so a refused description
// returns null with nothing to release. They then let StartObject create the rows, fill in radii
// and phases, and finish with row flags and detail values. DistributePoints works later, on an
// existing object, and respaces its rows and points around a movable pinch.
constexpr float kCapRadius = 0.003f;

// An open line of signed radii at phase 0: first, first - step, first - 3 step, ... and exactly
// last for the last point.
void FillLine(CCorvaneRow& row, float first, float step, float last) {
  const int n = row.pointCount;
  for (int i = 0; i < n; ++i) {
    row.points[i].phase = 0;
    row.points[i].radius = i == 0 ? first : first - static_cast<float>(2 * i - 1) * step;
  }
  row.points[n - 1].radius = last;
}

// A ring of equal radii, phases spread evenly (backwards with the reverse flag).
void FillRing(CCorvaneRow& row, float radius, bool reverse) {
  const int n = row.pointCount;
  const int step = CCorvaneMath::kTurn / n;
  for (int k = 0; k < n; ++k) {
    row.points[k].radius = radius;
    row.points[k].phase = CCorvaneMath::WrapAngle(reverse ? -k * step : k * step);
  }
}

// Clamped into [-1, 1]; NaN counts as 0.
double ClampSigned(float x) {
  // std::clamp would hand NaN through, since comparisons with it are false.
  if (std::isnan(x)) return 0.0;
  return std::clamp(static_cast<double>(x), -1.0, 1.0);
}

// A zero denominator gives 0, which places the point exactly on the pinch value.
double Ratio(double num, double den) { return den != 0.0 ? num / den : 0.0; }

// One value of the pinch distribution over the indices 0 to last with the pinch at m: the ends are
// fixed, the pinch gets centre, and the values between follow the crowding curves of amount a,
// scaled by lowGain before the pinch and highGain after it.
double PinchValue(int i, int last, double m, double a, double centre, double lowGain, double highGain, double first,
                  double end) {
  if (i <= 0) return first;
  if (i >= last) return end;
  // Amount 1 gives straight lines from the pinch to both ends. Larger amounts draw points towards
  // the pinch and amounts between 0 and 1 push them towards the ends. With m = 2, centre 0 and
  // lowGain 2, index 1 gets 1 for a = 1, 0.67 for a = 2 and 1.33 for a = 0.5.
  const double u = m - i;
  if (u > 0.0) return centre + Ratio(lowGain * u, a * m + u * (1.0 - a));
  if (u < 0.0) return centre + Ratio(highGain * u, (last - m) * a - u * (1.0 - a));
  return centre;
}

}  // namespace

// The product is formed in 64 bits because two large counts, such as 50000 and 50000, would
// overflow an int and could pass the limit.
bool CCorvanePrimitiveBuilder::CountsFit(int rows, int points, int minRows, int minPoints) {
  return rows >= minRows && points >= minPoints && static_cast<int64_t>(rows) * points <= kMaxPoints;
}

void CCorvanePrimitiveBuilder::FinishRows(CCorvaneObject& object, bool open, int rowCount, int points) {
  const int32_t ends = open ? CCorvaneRow::kOpen : 0;
  const int n = static_cast<int>(object.rowTable.size());
  for (int j = 0; j < n; ++j) {
    object.rowTable[j]->rowFlags = (j == 0 || j == n - 1) ? ends : ends | CCorvaneRow::kInteriorRow;
  }
  object.detailU = open ? static_cast<float>(points - 3) / 509.0f : static_cast<float>(points - 1) / 510.0f;
  object.detailV = static_cast<float>(rowCount - 3) / 126.0f;
}

// The ends sit at 0 and 1 and the inner rows at the centres of n - 2 equal cells: n = 6 gives 0,
// 0.125, 0.375, 0.625, 0.875, 1. With n = 2 both rows return early, so the division by zero is not
// reached.
float CCorvanePrimitiveBuilder::CellPosition(int j, int n) {
  if (j <= 0) return 0.0f;
  if (j >= n - 1) return 1.0f;
  return static_cast<float>(2 * j - 1) * 0.5f / static_cast<float>(n - 2);
}

// Expects counts that have already passed CountsFit. Length and rest length start equal, so the
// object begins at its rest size.
CCorvaneObject* CCorvanePrimitiveBuilder::StartObject(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc,
                                                      int rowCount, int pointCount) {
  auto* object = new CCorvaneObject(core);
  object->SetDefaults();
  object->red = desc.red / 255.0f;
  object->green = desc.green / 255.0f;
  object->blue = desc.blue / 255.0f;
  object->length = object->restLength = desc.size;
  object->modeWord = 8;
  InitObjectRotation(*object);
  if (desc.flags & kStartCap) object->flags |= CCorvaneObject::kStartCap;
  if (desc.flags & kGridCloth) object->flags |= CCorvaneObject::kGridCloth;
  for (int j = 0; j < rowCount; ++j) {
    auto* row = new CCorvaneRow(core);
    row->AllocateRowPoints(pointCount);
    row->scale = 1.0f;
    row->weight = 1.0f;
    row->twistOffset = 0.0f;
    row->centreX = row->centreY = 0.0f;
    row->quantBits = 10;
    row->v = CellPosition(j, rowCount);
    for (int i = 0; i < pointCount; ++i) {
      row->points[i].zOffset = 0.0f;
      row->points[i].weight = 1.0f;
    }
    object->AddRow(row);
  }
  // The builders fill the rows through rowTable, so it has to be current before the object is
  // returned.
  object->RebuildRowTable();
  return object;
}

// The description is not const because BuildSphere writes the point count it derives back into it.
CCorvaneObject* CCorvanePrimitiveBuilder::Build(CCorvaneCore* core, CCorvanePrimitiveDesc& desc) {
  switch (desc.type) {
    case 1: return BuildFlatSheet(core, desc);
    case 2: return BuildSphere(core, desc);
    case 3: return BuildTube(core, desc);
    case 5: return BuildSectionMesh(core, desc);
    case 6: return BuildProfileSheet(core, desc);
    default: return nullptr;
  }
}

CCorvaneObject* CCorvanePrimitiveBuilder::BuildTube(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc) {
  const int n = desc.rowCount;
  const int p = desc.pointCount;
  if (!CountsFit(n, p, 2, 1)) return nullptr;
  CCorvaneObject* object = StartObject(core, desc, n, p);
  for (CCorvaneRow* row : object->rowTable) {
    FillRing(*row, desc.radiusFactor * desc.size, (desc.flags & kReverse) != 0);
  }
  FinishRows(*object, false, n, p);
  // Rows run from z = 0 down to -size, so raising the object by half its size centres it on the
  // origin.
  object->restPosition.z = object->localPose.t.z = desc.size / 2.0f;
  object->flags |= CCorvaneObject::kTube;
  return object;
}

CCorvaneObject* CCorvanePrimitiveBuilder::BuildFlatSheet(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc) {
  const int n = desc.rowCount;
  const int p = desc.pointCount;
  if (!CountsFit(n, p, 2, 3)) return nullptr;
  CCorvaneObject* object = StartObject(core, desc, n, p);
  const float h = desc.radiusFactor * desc.size / 2.0f;
  // The step makes the line run from h to -h with p - 2 equal inner cells; the minimum of 3 points
  // keeps the divisor above zero.
  const float s = h / static_cast<float>(p - 2);
  for (CCorvaneRow* row : object->rowTable) FillLine(*row, h, s, -h);
  FinishRows(*object, true, n, p);
  object->restPosition.z = object->localPose.t.z = desc.size / 2.0f;
  if (desc.flags & kPinch) {
    object->flags |= CCorvaneObject::kPinch;
    // These values are the neutral pinch, but DistributePoints still replaces the line's spacing
    // with an even one: 3, 2, 0, -2, -3 becomes 3, 1.5, 0, -1.5, -3.
    object->pinchAmount = 1.0f;
    object->pinchU = object->pinchV = 0.0f;
  }
  object->flags |= CCorvaneObject::kFlatSheet;
  return object;
}

CCorvaneObject* CCorvanePrimitiveBuilder::BuildSphere(CCorvaneCore* core, CCorvanePrimitiveDesc& desc) {
  const int n = desc.rowCount;
  // The limit on n is tested before 2 * n - 4 is formed, so that product cannot overflow. An even
  // count is needed because the two halves mirror each other.
  if (n < 6 || n % 2 != 0 || n > kMaxPoints || !CountsFit(n, 2 * n - 4, 6, 8)) return nullptr;
  const int p = 2 * n - 4;
  desc.pointCount = p;
  const int q = n / 2 - 1;  // rings per half
  const int m = kQuarterTurn / q;
  const int half = m / 2;
  const float cosHalf = TableCos(half);
  // Enlarges the radius so that the flat facets, not the corners, reach half the size. For 6 rows
  // of 8 points, R is about 0.586 times the size; the widest rings then have radius 0.541 and
  // their edge midpoints lie at 0.5.
  const float R = (desc.size / 2.0f) / (cosHalf * TableCos(kHalfTurn / p));
  CCorvaneObject* object = StartObject(core, desc, n, p);
  const bool reverse = (desc.flags & kReverse) != 0;
  for (int j = 0; j < n; ++j) {
    CCorvaneRow& row = *object->rowTable[j];
    if (j == 0 || j == n - 1) {
      row.v = j == 0 ? 0.0f : 1.0f;
      FillRing(row, kCapRadius, reverse);
      continue;
    }
    // The second half mirrors the first, its polar angle counted from the other end.
    const bool firstHalf = j <= q;
    const int ring = firstHalf ? j : n - 1 - j;
    const int a = half + (ring - 1) * m;
    // Dividing by cosHalf puts the ring next to a cap at exactly the cap's height, so the cap is
    // flat. With 6 rows, v is 0, 0, 0.293, 0.707, 1, 1.
    const float axial = TableCos(a) / cosHalf;
    row.v = (firstHalf ? 1.0f - axial : 1.0f + axial) / 2.0f;
    FillRing(row, TableSin(a) * R, reverse);
  }
  FinishRows(*object, false, n, p);
  object->restPosition.z = object->localPose.t.z = desc.size / 2.0f;
  return object;
}

// Evaluates a smooth curve of quadratic pieces that starts at 1 and ends at 0. The profile values
// pull the curve without necessarily lying on it: a single value of 0.8 gives 0.65 at t = 0.5.
// Without a profile the width falls linearly. NaN and negative t count as 0.
float CCorvanePrimitiveBuilder::ProfileWidth(const CCorvanePrimitiveDesc& desc, float t) {
  t = !(t > 0.0f) ? 0.0f : std::min(t, 1.0f);
  const int c = desc.profileCount;
  if (c <= 0) return 1.0f - t;
  const int count = std::min(c, CCorvanePrimitiveDesc::kMaxProfile);
  // The curve's values: 1.0, the profile values, 0.
  const auto value = [&](int i) {
    if (i == 0) return 1.0f;
    return i <= count ? desc.profile[i - 1] : 0.0f;
  };
  const double x = static_cast<double>(count) * t;
  const int i = TruncIndex(std::floor(x), 0, count - 1);
  const float f = static_cast<float>(x - i);
  const float p0 = value(i), p1 = value(i + 1), p2 = value(i + 2);
  float d = p1 - p0;
  // Inner pieces begin and end midway between neighbouring values, so adjoining pieces meet there
  // with the same slope. Only the first and last pieces reach the curve's end values.
  if (i > 0) d *= 0.5f;
  const float start = i == 0 ? p0 : (p0 + p1) / 2.0f;
  const float e = i == count - 1 ? p2 - p1 : (p2 - p1) / 2.0f;
  return start + f * (2.0f * d + f * (e - d));
}

CCorvaneObject* CCorvanePrimitiveBuilder::BuildProfileSheet(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc) {
  const int n = desc.rowCount;
  const int p = desc.pointCount;
  if (desc.profileCount < 0 || desc.profileCount > CCorvanePrimitiveDesc::kMaxProfile) return nullptr;
  if (!CountsFit(n, p, 2, 3)) return nullptr;
  CCorvaneObject* object = StartObject(core, desc, n, p);
  const float narrowest = static_cast<float>(p) * 0.001f;
  for (CCorvaneRow* row : object->rowTable) {
    float V = ProfileWidth(desc, row->v) * desc.radiusFactor * desc.size;
    // The curve reaches 0 at the far end; this minimum, which grows with the point count, keeps
    // the points apart there. NaN is caught too.
    if (!(V >= narrowest)) V = narrowest;
    // One edge stays at radius 0 while the other follows the profile: V = 6 with 5 points gives 6,
    // 5, 3, 1, 0.
    FillLine(*row, V, V / (2.0f * static_cast<float>(p - 2)), 0.0f);
  }
  FinishRows(*object, true, n, p);
  object->flags |= CCorvaneObject::kProfileSheet;
  return object;
}

void CCorvanePrimitiveBuilder::DistributePoints(CCorvaneObject& object) {
  if (object.rowTable.size() != object.rows.Count()) object.RebuildRowTable();
  const int rows = static_cast<int>(object.rowTable.size());
  if (rows == 0 || object.rowTable[0]->pointCount == 0) return;
  const int points = object.rowTable[0]->pointCount;
  const double a = object.pinchAmount;
  const double pu = ClampSigned(object.pinchU);
  const double pv = ClampSigned(object.pinchV);
  // The first point's radius serves as the half-width. It is written back unchanged below, so
  // repeated calls do not drift.
  const double d = object.rowTable[0]->points[0].radius;

  // Along the row: the pinch at m with radius A.
  const int lastPoint = points - 1;
  // Maps pinchU from -1..1 to an index from the last point down to 0. With 5 points, 0.5 gives
  // index 1 and radius 0.5 d, which is where even spacing would put that index.
  const double m = (1.0 - pu) * lastPoint / 2.0;
  const double A = lastPoint > 0 ? (1.0 - 2.0 * m / lastPoint) * d : d;
  // Along the length: the pinch at t with position B.
  const int lastRow = rows - 1;
  const double t = (1.0 - pv) * lastRow / 2.0;
  const double B = lastRow > 0 ? t / lastRow : 0.0;

  for (int j = 0; j < rows; ++j) {
    CCorvaneRow& row = *object.rowTable[j];
    // The two gains are the pinch value minus the far end, or the near end minus the pinch value,
    // so each curve meets its fixed end. The pinch in v is shared by all points of a row.
    row.v = static_cast<float>(PinchValue(j, lastRow, t, a, B, -B, -(1.0 - B), 0.0, 1.0));
    const int n = std::min(row.pointCount, points);
    for (int i = 0; i < n; ++i) {
      row.points[i].radius = static_cast<float>(PinchValue(i, lastPoint, m, a, A, d - A, A + d, d, -d));
    }
  }
}

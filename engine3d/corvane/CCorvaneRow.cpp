// CCorvaneRow: point storage, knots, tensions, texture u and the row's span table.
#include "engine3d/corvane/CCorvaneRow.h"

#include <algorithm>

namespace {

// A lower limit above zero keeps the sum w + next in CorvaneTension from ever being zero.
constexpr float kMinWeight = 0.0001f;
constexpr float kMaxWeight = 10000.0f;

float LimitWeight(float w) {
  if (!(w >= kMinWeight)) return kMinWeight;  // NaN counts as the smallest weight
  return std::min(w, kMaxWeight);
}

}  // namespace

// Weights 3 and 1 give 0.75, and equal weights give 0.5. A weight at the upper limit takes the
// whole share instead of a ratio just short of 1 or 0.
float CorvaneTension(float w, float next) {
  w = LimitWeight(w);
  next = LimitWeight(next);
  if (w >= kMaxWeight) return next >= kMaxWeight ? 0.5f : 1.0f;
  if (next >= kMaxWeight) return 0.0f;
  return w / (w + next);
}

CCorvaneRow::CCorvaneRow(CCorvaneCore* c) : core(c) {}

CCorvaneRow::~CCorvaneRow() = default;

void CCorvaneRow::AllocateRowPoints(int count) {
  if (count < 0) count = 0;
  // The extra element keeps points non-null even for an empty row. Refilling the block may move
  // it, so pointers to earlier points must not be kept.
  m_pointBlock.assign(static_cast<size_t>(count) + 1, CCorvanePoint{});
  points = m_pointBlock.data();
  pointCount = count;
  spans.clear();  // they named the old points; BuildRowSpans makes new ones
}

CCorvanePoint* CCorvaneRow::PointAt(int i) const {
  if (pointCount <= 0 || !points) return nullptr;
  if (IsOpen()) return &points[std::clamp(i, 0, pointCount - 1)];
  // The remainder keeps the sign of i, so on a ring of 8 points -1 stays -1 and the next line
  // turns it into 7.
  i %= pointCount;
  if (i < 0) i += pointCount;
  return &points[i];
}

void CCorvaneRow::UniformRowKnots() {
  const int n = pointCount;
  if (n <= 0) return;
  // Four points give 0, 0.25, 0.5, 0.75 on a ring, whose last segment runs on to 1 at the first
  // point, but 0, 1/3, 2/3, 1 on a line.
  const int d = IsOpen() ? n - 1 : n;
  for (int i = 0; i < n; ++i) {
    points[i].knot = d > 0 ? static_cast<float>(i) / static_cast<float>(d) : 0.0f;
  }
  if (IsOpen() && n > 1) points[n - 1].knot = 1.0f;
}

void CCorvaneRow::RowTensions() {
  const int n = pointCount;
  for (int i = 0; i < n; ++i) {
    // The last point pairs with the first even on an open row; the block below then overwrites
    // that value.
    const CCorvanePoint& next = points[i + 1 < n ? i + 1 : 0];
    points[i].tension = CorvaneTension(points[i].weight, next.weight);
  }
  if (IsOpen() && n > 0) {
    // A line starts on its first point and ends on its last: the segment before the end point
    // has no pull towards it. With two points the start wins.
    points[n - 1].tension = 1.0f;
    if (n > 2) points[n - 2].tension = 0.0f;
    points[0].tension = 1.0f;
  }
}

void CCorvaneRow::AssignRowU(float u0, float total, float offset, float scale) {
  const int n = pointCount;
  if (n <= 0) return;
  points[0].u = u0 + offset;
  if (IsOpen()) {
    // The sum takes squared steps, so radiusX and radiusY must be current. Steps of length 1 and 2
    // add up to 1 and 5, which puts the middle point at 0.2 of the range, not at a third.
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {
      const double dx = points[i].radiusX - points[i - 1].radiusX;
      const double dy = points[i].radiusY - points[i - 1].radiusY;
      sum += dx * dx + dy * dy;
      points[i].u = static_cast<float>(sum);  // running sum for now
    }
    // When all points coincide the inner ones stay at the start value, and only the last gets the
    // end value.
    const double factor = sum > 0.0 ? scale * total / sum : 0.0;
    for (int i = 1; i < n; ++i) {
      points[i].u = static_cast<float>(offset + u0 + factor * points[i].u);
    }
    if (n > 1) points[n - 1].u = offset + u0 + total * scale;
  } else {
    const double step = static_cast<double>(total) / n;
    for (int i = 1; i < n; ++i) points[i].u = static_cast<float>(offset + u0 + scale * step * i);
  }
}

void CCorvaneRow::ResetRowPoints() {
  for (int i = 0; i < pointCount; ++i) {
    CCorvanePoint& p = points[i];
    p.flags = 0;
    p.radiusVelocity = 0.0f;
    p.phaseVelocity = 0.0f;
    p.offset = {};
    p.clothVelocity = {};
    p.clothRest = {};
    p.phase = ((p.phase % 2880) + 2880) % 2880;
  }
}

void CCorvaneRow::ResamplePointKnots(CorvaneKnotSample* out, int s) const {
  // Four points give three inner knots on a ring and two on a line; the outer knots are fixed at 0
  // and 1 whatever the points store.
  const int inner = IsOpen() ? std::max(pointCount - 2, 0) : std::max(pointCount - 1, 0);
  std::vector<float> knots;
  knots.reserve(static_cast<size_t>(inner) + 2);
  knots.push_back(0.0f);
  for (int i = 1; i <= inner; ++i) knots.push_back(points[i].knot);
  knots.push_back(1.0f);
  ResampleKnots(out, s, knots.data(), static_cast<int>(knots.size()));
}

void CCorvaneRow::BuildRowSpans() {
  if (pointCount <= 0 || columns <= 0) {
    spans.clear();
    return;
  }
  std::vector<CorvaneKnotSample> samples(static_cast<size_t>(columns) + 1);
  ResamplePointKnots(samples.data(), columns + 1);
  BuildSpans(spans, samples, pointCount, IsOpen(), [this](int i) { return PointAt(i); });
}

// Tensions depend on the weights, spans on the knots and columns, so this must run again after any
// of these or the point array changes.
void CCorvaneRow::RefreshSpline() {
  RowTensions();
  BuildRowSpans();
}

void CCorvaneRow::AllocateVertexRow() {
  m_vertexBlock.assign(static_cast<size_t>(std::max(columns, 0)) + 2, CorvaneRowSample{});
  vertexRow = m_vertexBlock.data();
  vertexRowCapacity = static_cast<int32_t>(m_vertexBlock.size());
  sharedVertexRow = 0;
}

void CCorvaneRow::UseSharedVertexRow(CorvaneRowSample* samples, int capacity) {
  // Clearing alone would keep the capacity, hence the request to shrink.
  m_vertexBlock.clear();
  m_vertexBlock.shrink_to_fit();
  vertexRow = samples;
  vertexRowCapacity = capacity;
  sharedVertexRow = 1;
}

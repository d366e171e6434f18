// CCorvaneContext: the tessellation steps: evaluation of rows into sample buffers, of the surface
// into the vertex grid with normals, and the blending of rows between linked objects.
#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneContext.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

struct Vec {
  double x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Unit vector, or zero for a degenerate one (a row collapsed to a point has no tangent).
Vec Unit(Vec a) {
  const double len = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return len > 0.0 && std::isfinite(len) ? (1.0 / len) * a : Vec{0.0, 0.0, 0.0};
}

Vec WorldOf(const CCorvanePoint& p) { return {p.worldPos.x, p.worldPos.y, p.worldPos.z}; }

// Sample j of a row's buffer; reads past the row's capacity repeat its last sample, so rows of
// linked objects with other column counts cannot be read outside.
const CorvaneRowSample& SampleAt(const CCorvaneRow& row, int j) {
  return row.vertexRow[std::min(j, row.vertexRowCapacity - 1)];
}

// Cell index of a texture coordinate in a table of `size` cells, wrapped; false when the
// coordinate cannot name a cell (NaN, infinite, beyond any sensible range).
bool WrappedCell(double coordinate, int size, int& cell) {
  const double x = std::trunc(coordinate);
  if (!(std::fabs(x) < 1e15)) return false;
  int64_t c = static_cast<int64_t>(x) % size;
  if (c < 0) c += size;
  cell = static_cast<int>(c);
  return true;
}

// The normal, tilted by the angles of the object's tilt table at (u, v) when it has one.
Vec SurfaceNormal(Vec t1, Vec t2, float u, float v, const CorvaneTextureTable* table) {
  const Vec n = Unit(Cross(t1, t2));
  if (!table || !table->tilts) return n;
  // Sizes that truncate to no cell mean no table; the product is bounded so it fits an index.
  const double w = std::trunc(table->width);
  const double h = std::trunc(table->height);
  if (!(w >= 1.0 && h >= 1.0 && w * h <= 1 << 26)) return n;
  int col = 0, row = 0;
  if (!WrappedCell(static_cast<double>(u) * table->width, static_cast<int>(w), col) ||
      !WrappedCell(static_cast<double>(v) * table->height, static_cast<int>(h), row)) {
    return n;
  }
  const int8_t* pair = table->tilts + 2 * (static_cast<int64_t>(row) * static_cast<int>(w) + col);
  if (pair[0] == 0 && pair[1] == 0) return n;
  const int a = pair[0] * 8;  // whole degrees to angle units
  const int b = pair[1] * 8;
  const Vec t1p = CCorvaneMath::TableCos(a) * Unit(t1) + CCorvaneMath::TableSin(a) * n;
  const Vec t2p = CCorvaneMath::TableCos(b) * Unit(t2) + CCorvaneMath::TableSin(b) * n;
  return Cross(t1p, t2p);
}

// Quadratic of a tension spline segment: value(t) = p0 + p1 t + p2 t^2.
struct Quadratic {
  double p0, p1, p2;
};

Quadratic SegmentQuadratic(double A, double B, double C, double tA, double tB) {
  return {B + tA * (A - B), -2.0 * tA * (A - B), tA * (A - B) + (1.0 - tB) * (C - B)};
}

}  // namespace

void CCorvaneContext::TessellateRow(CCorvaneRow* row, CCorvaneObject* object) {
  if (!row || !row->vertexRow || row->vertexRowCapacity <= 0) return;
  const int total = std::min(row->columns + 1, row->vertexRowCapacity);
  CorvaneRowSample* out = row->vertexRow;
  if (row->pointCount <= 0) {
    std::fill(out, out + total, CorvaneRowSample{});
    return;
  }
  const float v = row->points[0].v;
  int written = 0;
  for (const CorvaneRowSpan& span : row->spans) {
    if (written >= total) break;
    const CCorvanePoint& A = *span.a;
    const CCorvanePoint& B = *span.b;
    const CCorvanePoint& C = *span.c;
    const double tA = A.tension;
    const double tB = B.tension;
    const Vec pa = WorldOf(A), pb = WorldOf(B), pc = WorldOf(C);
    const Quadratic qx = SegmentQuadratic(pa.x, pb.x, pc.x, tA, tB);
    const Quadratic qy = SegmentQuadratic(pa.y, pb.y, pc.y, tA, tB);
    const Quadratic qz = SegmentQuadratic(pa.z, pb.z, pc.z, tA, tB);
    const Quadratic qu = SegmentQuadratic(A.u + span.uOffsetA, B.u + span.uOffsetB, C.u + span.uOffsetC, tA, tB);
    // Forward differences: value, first and second difference, and the linear half-derivative.
    const double t0 = span.t0;
    const double dt = span.dt;
    auto start = [&](const Quadratic& q, double& value, double& d1, double& d2, double& half, double& dHalf) {
      value = q.p0 + t0 * (q.p1 + t0 * q.p2);
      d1 = q.p2 * (2.0 * t0 * dt + dt * dt) + q.p1 * dt;
      d2 = 2.0 * q.p2 * dt * dt;
      half = 0.5 * q.p1 + q.p2 * t0;
      dHalf = q.p2 * dt;
    };
    double x, dx1, dx2, hx, dhx, y, dy1, dy2, hy, dhy, z, dz1, dz2, hz, dhz, u, du1, du2, hu, dhu;
    start(qx, x, dx1, dx2, hx, dhx);
    start(qy, y, dy1, dy2, hy, dhy);
    start(qz, z, dz1, dz2, hz, dhz);
    start(qu, u, du1, du2, hu, dhu);
    for (int k = 0; k < span.count && written < total; ++k) {
      CorvaneRowSample& s = out[written++];
      s = {static_cast<float>(x),  static_cast<float>(y),  static_cast<float>(z),  static_cast<float>(u),
           static_cast<float>(hx), static_cast<float>(hy), static_cast<float>(hz), v};
      x += dx1, dx1 += dx2, hx += dhx;
      y += dy1, dy1 += dy2, hy += dhy;
      z += dz1, dz1 += dz2, hz += dhz;
      u += du1, du1 += du2;
    }
  }
  // A table that ended early (no spans yet) repeats its last sample.
  for (int j = written; j < total; ++j) {
    out[j] = written > 0 ? out[written - 1] : CorvaneRowSample{};
  }
}

void CCorvaneContext::TessellateObject(CCorvaneObject* object) {
  if (!object || !object->vertexBuffer) return;
  CorvaneVertex* out = object->vertexBuffer;
  const int limit = std::min(object->vertexCount, object->vertexCapacity);
  const int columns = object->tessColumns + 1;
  int written = 0;
  for (const CorvaneObjectSpan& span : object->spanTable) {
    const CCorvaneRow& A = *span.a;
    const CCorvaneRow& B = *span.b;
    const CCorvaneRow& C = *span.c;
    if (!A.vertexRow || !B.vertexRow || !C.vertexRow) continue;
    const double tA = A.blendCopy;
    const double tB = B.blendCopy;
    for (int k = 0; k < span.count && written + columns <= limit; ++k) {
      const double t = span.t0 + k * static_cast<double>(span.dt);
      const double wA = tA * (t - 1.0) * (t - 1.0);
      const double wC = (1.0 - tB) * t * t;
      const double wB = 1.0 - wA - wC;
      const double dA = tA * (t - 1.0);
      const double dC = (1.0 - tB) * t;
      const double dB = -(dA + dC);
      const float v = static_cast<float>(wA * A.vertexRow[0].v + wB * B.vertexRow[0].v + wC * C.vertexRow[0].v);
      for (int j = 0; j < columns; ++j) {
        const CorvaneRowSample& a = SampleAt(A, j);
        const CorvaneRowSample& b = SampleAt(B, j);
        const CorvaneRowSample& c = SampleAt(C, j);
        const Vec pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z}, pc{c.x, c.y, c.z};
        const Vec p = wA * pa + wB * pb + wC * pc;
        const double u = wA * a.u + wB * b.u + wC * c.u;
        const Vec t1 = dA * pa + dB * pb + dC * pc;
        const Vec t2 = wA * Vec{a.dx, a.dy, a.dz} + wB * Vec{b.dx, b.dy, b.dz} + wC * Vec{c.dx, c.dy, c.dz};
        const Vec n = SurfaceNormal(t1, t2, static_cast<float>(u), v, object->textureTable);
        out[written++] = {
            static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), static_cast<float>(u),
            static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z), v};
      }
    }
  }
}

void CCorvaneContext::PrepareRowBlend(CCorvaneObject* object) {
  flags &= ~3u;
  if (object->flags & CCorvaneObject::kFollowsNone) flags |= 1u;
  if (object->flags & CCorvaneObject::kNoFollowerBit25) flags |= 2u;
  auto shorter = [](CorvaneQuat q) { return q.w < 0.0f ? CorvaneQuat{-q.w, -q.x, -q.y, -q.z} : q; };
  // Share of a turn between two linked objects by their lengths (even for two of length 0).
  auto share = [](float mine, float other) {
    const float sum = mine + other;
    return sum != 0.0f ? mine / sum : 0.5f;
  };
  const float l = object->length;
  blendPrev = QuatIdentity();
  if (const CCorvaneObject* p = object->followed) {
    const CorvaneQuat rel = shorter(QuatConjMultiply(p->worldPose.q, object->worldPose.q));
    const CorvaneQuat part = QuatPow(rel, share(p->length, l));
    blendPrev = shorter(QuatConjMultiply(part, rel));
  }
  blendNext = QuatIdentity();
  if (const CCorvaneObject* n = object->follower) {
    const CorvaneQuat rel = shorter(QuatConjMultiply(object->worldPose.q, n->worldPose.q));
    blendNext = QuatPow(rel, share(l, n->length));
  }
}

void CCorvaneContext::BlendRow(CCorvaneRow* row) {
  if (!row) return;
  const bool f0 = flags & 1u;
  const bool f1 = flags & 2u;
  const int32_t locks = row->rowFlags;
  const bool plain = (f0 && f1) || (locks & CCorvaneRow::kBlendLocked) ||
                     (f1 && !f0 && (locks & CCorvaneRow::kLastRow)) || (f0 && !f1 && (locks & CCorvaneRow::kFirstRow));
  CorvaneMatrix m = objectMatrix;
  if (!plain) {
    const float t = row->arc;
    CorvaneQuat q;
    if (!f0 && !f1) {
      q = QuatSlerp(blendPrev, blendNext, t);
    } else if (f1) {
      q = QuatPow(blendPrev, 1.0f - t);
    } else {
      q = QuatPow(blendNext, t);
    }
    // Rotation about the row's pivot: translation p - R p.
    CorvaneMatrix r;
    QuatToMatrix(q, r);
    const CorvaneVec3 pivot{row->rotCentreX, row->rotCentreY, row->centreZ};
    const CorvaneVec3 rp = RotateVector(r, pivot);
    r.m[3] = pivot.x - rp.x;
    r.m[7] = pivot.y - rp.y;
    r.m[11] = pivot.z - rp.z;
    ComposeMatrix(m, objectMatrix, r);
  }
  rowPoints = row->points;
  rowPointCount = static_cast<uint32_t>(std::max(row->pointCount, 0));
  for (int i = 0; i < row->pointCount; ++i) {
    CCorvanePoint& p = row->points[i];
    const CorvaneVec3 w = RotateVector(m, p.objectPos);
    p.worldPos = {w.x + m.m[3], w.y + m.m[7], w.z + m.m[11]};
  }
  TessellateRow(row, currentObject);
}

void CCorvaneContext::JoinLinkedObjects(CCorvaneObject* object) {
  if (!object || (!(object->flags & CCorvaneObject::kFollows) && !object->follower)) return;
  CCorvaneObject* const savedObject = currentObject;
  const uint32_t savedFlags = flags;
  const CorvaneMatrix savedMatrix = objectMatrix;
  const CorvaneQuat savedPrev = blendPrev;
  const CorvaneQuat savedNext = blendNext;
  auto restore = [&] {
    currentObject = savedObject;
    flags = savedFlags;
    objectMatrix = savedMatrix;
    blendPrev = savedPrev;
    blendNext = savedNext;
  };
  // Blends a row of the linked object in that object's own frame, seen through this object's
  // matrix, and returns the arc parameter it was blended at.
  auto blendLinkedRow = [&](CCorvaneObject* other, CCorvaneRow* row, float firstV) {
    ComposeMatrix(objectMatrix, savedMatrix, MatrixFromPose(RelativePose(object->worldPose, other->worldPose)));
    currentObject = other;
    PrepareRowBlend(other);
    if (row->pointCount > 0) row->points[0].v = firstV;
    if (!row->vertexRow) row->AllocateVertexRow();
    BlendRow(row);
    return row->arc;
  };
  const auto& own = object->rowTable;
  CCorvaneObject* next = object->follower;
  if (next && next->rowTable.size() >= 2 && own.size() >= 2) {
    const float a = blendLinkedRow(next, next->rowTable[1], object->texVScale + object->texVOffset);
    const float t = own[own.size() - 2]->arc;
    if (a + 1.0f - t != 0.0f) own[own.size() - 2]->blendCopy = a / (a + 1.0f - t);
    restore();
  }
  CCorvaneObject* prev = object->followed;
  if ((object->flags & CCorvaneObject::kFollows) && prev && prev->rowTable.size() >= 2 && own.size() >= 2) {
    const float a = blendLinkedRow(prev, prev->rowTable[prev->rowTable.size() - 2], object->texVOffset);
    const float b = own[1]->arc;
    if (1.0f - a + b != 0.0f) own[0]->blendCopy = b / (1.0f - a + b);
    restore();
  }
}

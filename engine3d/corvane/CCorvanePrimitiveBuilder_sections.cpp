// CCorvanePrimitiveBuilder: the section mesh: rows sliced at chosen heights from a closed triangle
// mesh, sampled round each slice, smoothed so the surface passes through the slices, or the box
// variant built from the mesh's bounding box.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveBuilder.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

using Builder = CCorvanePrimitiveBuilder;

constexpr double kUnitToRadian = std::numbers::pi / CCorvaneMath::kHalfTurn;
constexpr int kMaxSpanning = 16;
constexpr float kCapScale = 0.001f;

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

double Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Angle of (x, y) in units, [0, 2880).
double UnitAngle(double x, double y) {
  double a = std::atan2(y, x) / kUnitToRadian;
  if (a < 0.0) a += CCorvaneMath::kTurn;
  return a >= CCorvaneMath::kTurn ? 0.0 : a;
}

// Distance along the ray at angle a (units) from the origin to the line through the polar points
// (e at b) and (f at c); the mean radius when the ends share an angle or the ray runs parallel.
double RayRadius(double a, double b, double e, double c, double f) {
  const double den = std::sin((a - b) * kUnitToRadian) * e + std::sin((c - a) * kUnitToRadian) * f;
  if (c == b || den == 0.0) return (e + f) / 2.0;
  return std::sin((c - b) * kUnitToRadian) * e * f / den;
}

// Distance along the ray at angle a (units) from the origin to the line through p and q; negative
// when the ray misses it.
double RayLineRadius(double a, const Vec2& p, const Vec2& q) {
  const Vec2 u{std::cos(a * kUnitToRadian), std::sin(a * kUnitToRadian)};
  const Vec2 d{q.x - p.x, q.y - p.y};
  const double den = Cross(u, d);
  if (std::fabs(den) < 1e-12) return -1.0;
  return Cross(p, d) / den;
}

// A slice segment in polar form round the section centre: from (e at b) to (f at c), b <= c; a
// segment across angle 0 starts below 0.
struct Segment {
  double b, e, c, f;
};

// One slice of the mesh: its height, its centre and its samples (positions in the mesh's x and y)
// at the sample angles round the centre.
struct Section {
  double height = 0.0;  // fraction of the mesh height
  Vec2 centre;
  std::vector<Vec2> samples;
};

class SectionSlicer {
 public:
  SectionSlicer(const CCorvanePrimitiveDesc& desc, int samples) : m_samples(samples) {
    const float* v = desc.outlineVertices;
    m_vertices.resize(static_cast<size_t>(desc.outlineVertexCount));
    for (size_t i = 0; i < m_vertices.size(); ++i) {
      m_vertices[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
    }
    m_triangles.resize(static_cast<size_t>(desc.outlineTriangleCount));
    for (size_t t = 0; t < m_triangles.size(); ++t) {
      for (int k = 0; k < 3; ++k) m_triangles[t][k] = desc.outlineTriangles[3 * t + k];
    }
    m_lo = m_hi = m_vertices[0];
    for (const auto& p : m_vertices) {
      for (int k = 0; k < 3; ++k) {
        m_lo[k] = std::min(m_lo[k], p[k]);
        m_hi[k] = std::max(m_hi[k], p[k]);
      }
    }
  }

  // Translates the mesh so its centre is at the origin in x and y (and in z when scaling) and, with
  // a nonzero size, scales it so its z extent is size. False for a mesh without height.
  bool Normalise(float size) {
    const double extent = m_hi[2] - m_lo[2];
    if (!(extent > 0.0) || !std::isfinite(extent)) return false;
    for (int k = 0; k < 3; ++k) m_centre[k] = (m_lo[k] + m_hi[k]) / 2.0;
    const double s = size != 0.0f ? size / extent : 1.0;
    const double cz = size != 0.0f ? m_centre[2] : 0.0;
    for (auto& p : m_vertices) {
      p = {(p[0] - m_centre[0]) * s, (p[1] - m_centre[1]) * s, (p[2] - cz) * s};
    }
    for (auto* b : {&m_lo, &m_hi}) {
      *b = {((*b)[0] - m_centre[0]) * s, ((*b)[1] - m_centre[1]) * s, ((*b)[2] - cz) * s};
    }
    return true;
  }

  const std::array<double, 3>& Centre() const { return m_centre; }
  const std::array<double, 3>& Low() const { return m_lo; }
  const std::array<double, 3>& High() const { return m_hi; }
  double SampleAngle(int k) const { return static_cast<double>(k) * (CCorvaneMath::kHalfTurn / m_samples); }

  // Slices the mesh at the height fraction into the section; 0 or a section error.
  int Slice(double fraction, Section& out) {
    if (!(fraction >= 0.0 && fraction <= 1.0)) return Builder::kSectionHeightOutside;
    const double z = m_lo[2] + fraction * (m_hi[2] - m_lo[2]);
    out.height = fraction;
    int inRange = 0;
    for (const auto& t : m_triangles) {
      const double z0 = m_vertices[t[0]][2], z1 = m_vertices[t[1]][2], z2 = m_vertices[t[2]][2];
      if (std::min({z0, z1, z2}) > z || std::max({z0, z1, z2}) < z) continue;
      ++inRange;
      if (z0 == z && z1 == z && z2 == z) return Builder::kSectionTriangleInPlane;
    }
    if (inRange < 3) return Builder::kSectionTooFewTriangles;

    std::vector<std::array<Vec2, 2>> pieces;
    for (const auto& t : m_triangles) {
      int above = 0, below = 0, on = 0;
      for (int k = 0; k < 3; ++k) {
        const double d = m_vertices[t[k]][2] - z;
        above += d > 0.0;
        below += d < 0.0;
        on += d == 0.0;
      }
      if (above == 0 || below == 0) {
        // Touching at one vertex adds nothing; an edge lying in the plane cannot be told apart
        // from its neighbour's and makes the slice ambiguous.
        if (on == 2) return Builder::kSectionInconsistent;
        continue;
      }
      Vec2 ends[3];
      int n = 0;
      for (int k = 0; k < 3; ++k) {
        const auto& p = m_vertices[t[k]];
        const auto& q = m_vertices[t[(k + 1) % 3]];
        const double dp = p[2] - z, dq = q[2] - z;
        if (dp == 0.0) {
          ends[n++] = {p[0], p[1]};
        } else if ((dp < 0.0) != (dq < 0.0) && dq != 0.0) {
          const double s = dp / (dp - dq);
          ends[n++] = {p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])};
        }
        if (n > 2) return Builder::kSectionInconsistent;
      }
      if (n != 2) return Builder::kSectionInconsistent;
      pieces.push_back({ends[0], ends[1]});
    }
    if (pieces.empty()) return Builder::kSectionTooFewHits;

    Vec2 lo = pieces[0][0], hi = pieces[0][0];
    for (const auto& piece : pieces) {
      for (const Vec2& p : piece) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
    }
    out.centre = {(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};
    m_segments.clear();
    for (const auto& piece : pieces) {
      const Vec2 p{piece[0].x - out.centre.x, piece[0].y - out.centre.y};
      const Vec2 q{piece[1].x - out.centre.x, piece[1].y - out.centre.y};
      double b = UnitAngle(p.x, p.y), c = UnitAngle(q.x, q.y);
      double e = std::hypot(p.x, p.y), f = std::hypot(q.x, q.y);
      if (b > c) {
        std::swap(b, c);
        std::swap(e, f);
      }
      if (c - b > CCorvaneMath::kHalfTurn) {  // across angle 0: start below 0
        m_segments.push_back({c - CCorvaneMath::kTurn, f, b, e});
      } else {
        m_segments.push_back({b, e, c, f});
      }
    }
    return Sample(out);
  }

 private:
  // The largest radius of the segments at each sample angle, gaps filled along the line between the
  // nearest hits, then the sample positions.
  int Sample(Section& out) {
    const int count = 2 * m_samples;
    std::vector<double> radius(static_cast<size_t>(count), -1.0);
    int hits = 0;
    for (int k = 0; k < count; ++k) {
      const double a = SampleAngle(k);
      int spanning = 0;
      for (const Segment& s : m_segments) {
        for (const double aa : {a, a - CCorvaneMath::kTurn}) {
          if (aa < s.b || aa > s.c) continue;
          if (++spanning > kMaxSpanning) return Builder::kSectionTooManySegments;
          const double r = RayRadius(aa, s.b, s.e, s.c, s.f);
          if (std::isfinite(r)) radius[k] = std::max(radius[k], r);
          break;
        }
      }
      hits += radius[k] >= 0.0;
    }
    if (hits < 2) return Builder::kSectionTooFewHits;
    std::vector<double> filled = radius;
    for (int k = 0; k < count; ++k) {
      if (radius[k] >= 0.0) continue;
      int before = k, after = k;
      do before = (before + count - 1) % count;
      while (radius[before] < 0.0);
      do after = (after + 1) % count;
      while (radius[after] < 0.0);
      double b = SampleAngle(before), c = SampleAngle(after);
      const double a = SampleAngle(k);
      if (b > a) b -= CCorvaneMath::kTurn;
      if (c < a) c += CCorvaneMath::kTurn;
      const double r = RayRadius(a, b, radius[before], c, radius[after]);
      filled[k] = std::isfinite(r) ? r : (radius[before] + radius[after]) / 2.0;
    }
    out.samples.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      const double a = SampleAngle(k) * kUnitToRadian;
      out.samples[k] = {out.centre.x + filled[k] * std::cos(a), out.centre.y + filled[k] * std::sin(a)};
    }
    return 0;
  }

  int m_samples;
  std::vector<std::array<double, 3>> m_vertices;
  std::vector<std::array<uint16_t, 3>> m_triangles;
  std::array<double, 3> m_lo{}, m_hi{}, m_centre{};
  std::vector<Segment> m_segments;
};

// Moves an inner row's samples so that the quadratic spline through the rows passes through the
// slice at the row's height: the mean of the extrapolations from the half-way slice below and the
// one above, each weighted by the square root of the ratio of the height spacings.
void SmoothRow(Section& row, const Section& below, const Section& above) {
  const double down = row.height - below.height;
  const double up = above.height - row.height;
  const double fromBelow = (down > 0.0 && up > 0.0) ? std::sqrt(up / down) : 1.0;
  const double fromAbove = (down > 0.0 && up > 0.0) ? std::sqrt(down / up) : 1.0;
  for (size_t k = 0; k < row.samples.size(); ++k) {
    const Vec2 s = row.samples[k];
    const Vec2 lo = below.samples[k];
    const Vec2 hi = above.samples[k];
    row.samples[k] = {s.x + ((s.x - lo.x) * fromBelow + (s.x - hi.x) * fromAbove) / 2.0,
                      s.y + ((s.y - lo.y) * fromBelow + (s.y - hi.y) * fromAbove) / 2.0};
  }
}

// Fills a row of g points from the 2g samples: centred on the samples' bounding box, point k at the
// phase of sample 2k, its radius where the ray at that phase meets the chords on either side of
// the sample (their mean).
void FillRowFromSamples(CCorvaneRow& row, const Section& section, const SectionSlicer& slicer) {
  const int count = static_cast<int>(section.samples.size());
  Vec2 lo = section.samples[0], hi = section.samples[0];
  for (const Vec2& p : section.samples) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const Vec2 centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};
  row.centreX = static_cast<float>(centre.x);
  row.centreY = static_cast<float>(centre.y);
  const auto at = [&](int i) {
    const Vec2& p = section.samples[(i + count) % count];
    return Vec2{p.x - centre.x, p.y - centre.y};
  };
  for (int k = 0; k < row.pointCount; ++k) {
    const int i = 2 * k;
    const double phase = slicer.SampleAngle(i);
    double sum = 0.0;
    int sides = 0;
    for (const double r : {RayLineRadius(phase, at(i - 1), at(i)), RayLineRadius(phase, at(i), at(i + 1))}) {
      if (r >= 0.0 && std::isfinite(r)) {
        sum += r;
        ++sides;
      }
    }
    const Vec2 own = at(i);
    CCorvanePoint& p = row.points[k];
    p.radius = static_cast<float>(sides ? sum / sides : std::hypot(own.x, own.y));
    p.phase = CCorvaneMath::WrapAngle(static_cast<int>(phase));
    p.weight = 1.0f;
  }
}

// Position v of a row at the height fraction h: 1 at the start height, 0 at the end height.
float RowPosition(double h, double start, double end) { return static_cast<float>((end - h) / (end - start)); }

}  // namespace

CCorvaneObject* CCorvanePrimitiveBuilder::BuildSectionMesh(CCorvaneCore* core, const CCorvanePrimitiveDesc& desc) {
  lastSectionError = kSectionInconsistent;
  const int inner = desc.sectionCount - 2;
  const int g = desc.halfSamples;
  const int vertices = desc.outlineVertexCount;
  const int triangles = desc.outlineTriangleCount;
  if (!desc.outlineVertices || !desc.outlineTriangles || vertices <= 0 || triangles <= 0 || !(desc.size >= 0.0f)) {
    return nullptr;
  }
  if (inner < 0 || inner > CCorvanePrimitiveDesc::kMaxHeights - 2 || g < 3 || g > kHalfTurn) {
    return nullptr;
  }
  // The outline comes from the caller: every coordinate must be a number and every index must
  // name an outline vertex.
  for (int64_t i = 0; i < 3 * static_cast<int64_t>(vertices); ++i) {
    if (!std::isfinite(desc.outlineVertices[i])) return nullptr;
  }
  for (int64_t i = 0; i < 3 * static_cast<int64_t>(triangles); ++i) {
    if (desc.outlineTriangles[i] >= vertices) return nullptr;
  }
  const bool box = (desc.flags & kReverse) != 0;
  const int points = box ? 8 : g;
  const int capStart = box && (desc.flags & kGridCloth) ? 1 : 0;
  const int capEnd = box && (desc.flags & kStartCap) ? 1 : 0;
  const int rowCount = inner + 2 + capStart + capEnd;
  if (!CountsFit(rowCount, points, 2, 3)) return nullptr;

  try {
    SectionSlicer slicer(desc, g);
    if (!slicer.Normalise(desc.size)) {
      lastSectionError = kSectionHeightOutside;
      return nullptr;
    }
    const auto& lo = slicer.Low();
    const auto& hi = slicer.High();

    // Heights of the rows (fractions of the mesh height), start first.
    std::vector<double> heights(static_cast<size_t>(inner + 2));
    if (box) {
      heights.front() = 0.0;
      heights.back() = 1.0;
      for (int j = 0; j < inner; ++j) heights[j + 1] = (j + 0.5) / inner;
    } else if (desc.explicitHeights) {
      for (int j = 0; j < inner + 2; ++j) heights[j] = desc.heights[j];
    } else {
      heights.front() = 0.01;
      heights.back() = 0.99;
      for (int j = 0; j < inner; ++j) heights[j + 1] = 0.01 + 0.98 * (j + 0.5) / inner;
    }
    const double start = heights.front();
    const double end = heights.back();
    const bool inside = std::all_of(heights.begin(), heights.end(), [](double h) { return h >= 0.0 && h <= 1.0; });
    if (!inside || end == start) {
      lastSectionError = kSectionHeightOutside;
      return nullptr;
    }

    std::unique_ptr<CCorvaneObject> object(StartObject(core, desc, rowCount, points));
    std::vector<CCorvaneRow*>& rows = object->rowTable;
    if (box) {
      const double X = (hi[0] - lo[0]) / 2.0;
      const double Y = (hi[1] - lo[1]) / 2.0;
      const double corner[8][2] = {{X, Y}, {0, Y}, {-X, Y}, {-X, 0}, {-X, -Y}, {0, -Y}, {X, -Y}, {X, 0}};
      for (int r = 0; r < rowCount; ++r) {
        CCorvaneRow& row = *rows[r];
        const bool cap = (capStart && r == 0) || (capEnd && r == rowCount - 1);
        const int j = std::clamp(r - capStart, 0, inner + 1);
        row.v = RowPosition(heights[j], start, end);
        // The rows next to the caps (the end rows) hold the shape; the others follow loosely.
        row.weight = (!cap && (j == 0 || j == inner + 1)) ? 100.0f : 0.01f;
        for (int k = 0; k < 8; ++k) {
          float length = 0.0f;
          int angle = 0;
          const double s = cap ? kCapScale : 1.0;
          PolarFromXY(static_cast<float>(corner[k][0] * s), static_cast<float>(corner[k][1] * s), length, angle);
          row.points[k].radius = length;
          row.points[k].phase = angle;
          row.points[k].weight = (k % 2 == 0) ? 0.1f : 10.0f;
        }
      }
    } else {
      // Every row and a half-way slice between each pair of neighbouring rows.
      std::vector<Section> sections(static_cast<size_t>(2 * inner + 3));
      for (size_t s = 0; s < sections.size(); ++s) {
        const size_t j = s / 2;
        const double h = (s % 2 == 0) ? heights[j] : (heights[j] + heights[j + 1]) / 2.0;
        const int result = slicer.Slice(h, sections[s]);
        if (result != 0) {
          lastSectionError = result;
          return nullptr;
        }
      }
      for (int j = 1; j <= inner; ++j) {
        SmoothRow(sections[2 * j], sections[2 * j - 1], sections[2 * j + 1]);
      }
      for (int j = 0; j < rowCount; ++j) {
        CCorvaneRow& row = *rows[j];
        row.v = RowPosition(heights[j], start, end);
        FillRowFromSamples(row, sections[2 * j], slicer);
      }
    }
    // Detail factors from the sliced rows alone: u = (g - 1) / 510, v = (inner - 1) / 126.
    FinishRows(*object, false, inner + 2, points);
    if (desc.size == 0.0f) {
      const auto& centre = slicer.Centre();
      object->length = object->restLength = static_cast<float>(hi[2] - lo[2]);
      object->restPosition = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(hi[2])};
      object->localPose.t = object->restPosition;
    }
    lastSectionError = 0;
    return object.release();
  } catch (const std::bad_alloc&) {
    lastSectionError = kSectionOutOfMemory;
    return nullptr;
  }
}

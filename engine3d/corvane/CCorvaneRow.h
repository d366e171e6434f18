// CCorvaneRow: one cross-section of a mesh object: its control points in polar form, their spline
// parameters (knots, tensions, texture u), its span table and its tessellated sample buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneNode.h"
#include "engine3d/corvane/CCorvanePoint.h"
#include "engine3d/corvane/CorvaneKnots.h"
#include "engine3d/corvane/CorvaneRowSpan.h"
#include "engine3d/corvane/CorvaneVertex.h"

class CCorvaneCore;

// Tension of a spline node from its weight and its successor's, both limited to [0.0001, 10000]:
// w / (w + next), or 1 / 0 / 0.5 when one or both weights are at the limit.
float CorvaneTension(float w, float next);

// A row is a closed ring of points around its centre, or an open line (row flag 0x80). The object
// stacks its rows along its own -z axis (position v from 0 at the first row to 1 at the last).
// Across its points the row is a tension quadratic spline: BuildRowSpans maps the object's
// tessellation columns onto the spline segments, and the render context evaluates them into the
// vertex row. Rows of any point count are valid: a row with fewer than three points simply
// repeats its end points instead of reading outside its array.
class CCorvaneRow : public CCorvaneNode {
 public:
  static constexpr int32_t kFirstRow = 0x8;        // set by CCorvaneObject::MarkEnds (blend lock)
  static constexpr int32_t kLastRow = 0x10;        // set by CCorvaneObject::MarkEnds (blend lock)
  static constexpr int32_t kBlendLocked = 0x4;     // the row always keeps the plain object matrix
  static constexpr int32_t kInteriorRow = 0x20;    // interior row of a primitive
  static constexpr int32_t kExplicitKnots = 0x40;  // files store the point knots
  static constexpr int32_t kOpen = 0x80;           // the points form a line, not a ring
  static constexpr int32_t kUsedBySpans = 0x200;   // named by the object's span table

  explicit CCorvaneRow(CCorvaneCore* core);
  ~CCorvaneRow() override;

  bool IsOpen() const { return (rowFlags & kOpen) != 0; }
  // Replaces the point array with count + 1 default points (16-byte aligned) and sets the count.
  // A negative count gives an empty row.
  void AllocateRowPoints(int count);
  // The i-th point for a spline segment: wrapped round a closed row, clamped into an open one.
  // Null only for a row without points.
  CCorvanePoint* PointAt(int i) const;

  // Knots 0, 1/d, 2/d ... (d = point count closed, point count - 1 open); an open row's last point
  // gets exactly 1.0.
  void UniformRowKnots();
  // Every point's tension from its weight and its successor's (weights limited to [0.0001, 10000]).
  void RowTensions();
  // Texture u of every point, proportional to the accumulated squared chord length on an open row
  // and evenly spaced on a closed one: u0 + offset at the first point, u0 + total x scale + offset
  // at the end.
  void AssignRowU(float u0, float total, float offset, float scale);
  // Clears every point's flags, morph velocities, offset and cloth state and wraps its phase.
  void ResetRowPoints();
  // s samples over the point knots 0, knots of the inner points, 1.0 (a ring's inner points run
  // to its last point, a line's stop before it).
  void ResamplePointKnots(CorvaneKnotSample* out, int s) const;
  // Rebuilds the span table for the row's tessellation columns (columns + 1 samples).
  void BuildRowSpans();
  // Tensions and spans: the spline data the tessellation reads.
  void RefreshSpline();
  // Gives the row its own sample buffer of columns + 2 samples.
  void AllocateVertexRow();
  // Points the sample buffer at borrowed storage of capacity samples (the context's shared
  // arrays); the row does not free it.
  void UseSharedVertexRow(CorvaneRowSample* samples, int capacity);

  CCorvaneCore* core = nullptr;
  CCorvanePoint* points = nullptr;        // pointCount + 1 points
  CorvaneRowSample* vertexRow = nullptr;  // columns + 2 samples
  int32_t vertexRowCapacity = 0;          // samples that vertexRow holds
  int32_t pointCount = 0;
  int32_t columns = 0;  // the object's tessellation columns
  int32_t rowFlags = 0;
  float weight = 1.0f;
  float blend = 0.0f;
  float blendCopy = 0.0f;  // the surface reads this copy, taken every frame by the row pass
  float arc = 0.0f;        // arc parameter, 0 at the first row to 1 at the last
  int32_t quantBits = 10;
  float twistOffset = 0.0f;  // angle units
  float scale = 1.0f;
  float v = 0.0f;  // place along the object's length, 0 first row to 1 last row
  float centreX = 0.0f;
  float centreY = 0.0f;
  float rotCentreX = 0.0f;  // computed: the twisted centre, the pivot of the row blend
  float rotCentreY = 0.0f;
  float centreZ = 0.0f;
  std::vector<CorvaneRowSpan> spans;  // the row's span table
  int32_t sharedVertexRow = 0;        // nonzero: vertexRow lies in the shared arrays
  float knot = 0.0f;                  // the row's parameter along the object, 0 to 1

 private:
  std::vector<CCorvanePoint> m_pointBlock;
  std::vector<CorvaneRowSample> m_vertexBlock;
};

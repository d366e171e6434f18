// CorvaneRowSpan: CorvaneSpan, one segment of a span table, which maps the samples of a tessellated row (or of an
// object's rows) onto the quadratic spline segments of three consecutive control nodes.
#pragma once

#include <cstdint>

class CCorvanePoint;
class CCorvaneRow;

// A, B, C are the three consecutive control points of the segment (a row's table) or control rows
// (an object's table, where linked objects may lend a row). The samples of the segment lie at the
// local parameters t0, t0 + dt, ... (count of them), so they can be produced by forward
// differencing. The u offsets continue the texture across the seam of a closed row.
template <class Node>
struct alignas(16) CorvaneSpan {
  Node* a = nullptr;
  Node* b = nullptr;
  Node* c = nullptr;
  float uOffsetA = 0.0f;
  float uOffsetB = 0.0f;
  float uOffsetC = 0.0f;
  int32_t segment = 0;  // index of A
  int32_t count = 0;    // grid samples taken from this segment
  float t0 = 0.0f;
  float dt = 0.0f;
};

using CorvaneRowSpan = CorvaneSpan<CCorvanePoint>;
using CorvaneObjectSpan = CorvaneSpan<CCorvaneRow>;

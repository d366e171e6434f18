// CatmullRom: a Catmull-Rom segment with its length and inverse-length search by recursive thirds, for the
// spline path node kinds.
#pragma once

#include "framework/math/CVect3.h"

namespace motion::detail {

using framework::CVect3;

// One segment between P0 and P1 with neighbours Pm (before) and P2 (after); at the ends of a
// path the missing neighbour is the end point itself.
class CatmullRom {
 public:
  // Recursion depth limit: a piece still not flat at this depth (NaN points, or float precision
  // on very long segments) counts with its chord average instead of recursing further.
  static constexpr int kMaxDepth = 10;
  static constexpr float kFlatness = 0.0001f;

  void Set(CVect3 pm, CVect3 p0, CVect3 p1, CVect3 p2) {
    m_pm = pm;
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
  }
  // Point at parameter u in [0, 1]; Point(0) = P0, Point(1) = P1.
  CVect3 Point(float u) const;
  // Length of the curve from a to b, A = Point(a) and B = Point(b).
  float Length(float a, float b, CVect3 pa, CVect3 pb) const { return Length(a, b, pa, pb, 0); }
  // Parameter where the length from the segment start reaches `distance`; 1 when the
  // distance lies beyond the segment. Pieces wholly before the distance only contribute their
  // length; the piece holding it is divided until it is flat and evenly travelled (its thirds
  // equally long), so the parameter is interpolated only where it runs at constant speed: a
  // straight run between unevenly spaced control points is located correctly too.
  float Locate(float distance) const;

 private:
  struct Thirds {
    float e;
    CVect3 q1, q2;
    float c1, c2, c3, chord;
    bool flat;
  };
  struct Found {
    float value;
    bool found;
  };
  Thirds Split(float a, float b, CVect3 pa, CVect3 pb, int depth) const;
  float Length(float a, float b, CVect3 pa, CVect3 pb, int depth) const;
  Found Locate(float distance, float a, float b, float base, CVect3 pa, CVect3 pb, int depth) const;

  CVect3 m_pm, m_p0, m_p1, m_p2;
};

}  // namespace motion::detail

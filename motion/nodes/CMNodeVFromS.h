// CMNodeVFromS: node kind: the point at a fraction of a spline path's length.
#pragma once

#include <cstdint>

#include "motion/CMNode.h"
#include "motion/nodes/detail/CatmullRom.h"

// Inputs 1 s (float, clamped to [0, 1]), 2 arc-length table (the output of CMNodeArcLen);
// output the point of the Catmull-Rom spline at arc length s x total length. At a key's arc
// length the key's point is given; a table with one key gives that key; an empty table leaves
// the output unchanged.
class CMNodeVFromS : public CMNode {
 public:
  // Named "CMNodeVFromS".
  CMNodeVFromS();
  explicit CMNodeVFromS(const char* name);
  int Compute() override;

 private:
  motion::detail::CatmullRom m_spline;
  int32_t m_cachedIndex = 0;
};

// CCorvanePoint: one control point of a mesh object's row, given in polar form around the row's
// centre, with the values that the shape, tessellation, cloth and motion stages compute into it.
#pragma once

#include <cstdint>

#include "engine3d/corvane/CorvaneVec3.h"

// A plain 160-byte record; rows keep their points in one 16-byte aligned array. The shape
// computation writes the row-relative, radius-vector and object-space values from radius, phase,
// z offset and offset; the render pass writes the world position; the tessellation reads world
// position, texture u, weight, tension and knot. Animation (sail behaviour, deformers) moves a
// point only through its offset and its locked flag.
class alignas(16) CCorvanePoint {
 public:
  static constexpr int32_t kLocked = 0x1;  // flags bit 0: the cloth and motion stages leave it

  float radius = 0.0f;
  int32_t phase = 0;            // angle units, [0, 2880)
  float radiusVelocity = 0.0f;  // morph averaging
  float phaseVelocity = 0.0f;
  CorvaneVec3 position;  // row-relative: radius vector + offset, z offset + offset z
  float reserved0 = 0.0f;
  float radiusX = 0.0f;  // radius vector (r cos, r sin)
  float radiusY = 0.0f;
  float zOffset = 0.0f;
  float reserved1 = 0.0f;
  CorvaneVec3 offset;  // animation offset, added in every shape computation
  float reserved2 = 0.0f;
  CorvaneVec3 clothVelocity;  // cloth step
  float reserved3 = 0.0f;
  CorvaneVec3 objectPos;  // row centre + row-relative position
  float reserved4 = 0.0f;
  CorvaneVec3 worldPos;  // written by the render pass
  float u = 0.0f;        // texture u
  CorvaneVec3 curvature;
  float v = 0.0f;  // texture v, meaningful in a row's first point
  CorvaneVec3 clothRest;
  float reserved5 = 0.0f;
  float weight = 1.0f;
  float tension = 0.0f;
  float knot = 0.0f;  // 0 to 1 around the row
  int32_t flags = 0;
};

static_assert(sizeof(CCorvanePoint) == 160, "points are 160-byte records");

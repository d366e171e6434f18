// CCorvanePrimitiveDesc: the description from which the procedural primitive builder makes a mesh
// object (flat sheet, sphere, tube, section mesh, profile sheet).
#pragma once

#include <cstdint>

// Filled by the caller of CCorvaneModelBuilder::CreateObject. Types: 1 flat sheet, 2 sphere,
// 3 tube, 5 section mesh, 6 profile sheet. Flags: 0x1 reverse point order (types 2, 3) or box
// variant (type 5); 0x2 start cap; 0x4 grid cloth; 0x8 pinch distribution (type 1).
struct CCorvanePrimitiveDesc {
  static constexpr int kMaxProfile = 128;
  static constexpr int kMaxHeights = 130;

  int32_t type = 0;
  int32_t rowCount = 0;
  int32_t pointCount = 0;
  int32_t reserved[2] = {0, 0};
  float profile[kMaxProfile] = {};
  int32_t profileCount = 0;
  float radiusFactor = 0.0f;
  int32_t outlineVertexCount = 0;
  int32_t outlineTriangleCount = 0;
  const float* outlineVertices = nullptr;       // x, y, z triples
  const uint16_t* outlineTriangles = nullptr;   // three vertex indices per triangle
  float red = 0.0f, green = 0.0f, blue = 0.0f;  // 0 to 255
  int32_t flags = 0;
  int32_t sectionCount = 0;
  int32_t halfSamples = 0;
  float size = 0.0f;
  int32_t explicitHeights = 0;
  float heights[kMaxHeights] = {};
};

// Procedural primitives: the row and point layout of tubes, spheres, flat and profile sheets, the
// pinch distribution, the section mesh sliced from a triangle mesh, and the tessellated surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveBuilder.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

using Builder = CCorvanePrimitiveBuilder;

CCorvanePrimitiveDesc Desc(int type, int rows, int points, float radiusFactor, float size) {
  CCorvanePrimitiveDesc d;
  d.type = type;
  d.rowCount = rows;
  d.pointCount = points;
  d.radiusFactor = radiusFactor;
  d.size = size;
  d.red = 255.0f;
  d.green = 127.5f;
  return d;
}

// A closed axis-aligned box mesh from (-1, -2, 0) to (1, 2, 4): 8 vertices, 12 triangles.
struct BoxMesh {
  std::vector<float> vertices;
  std::vector<uint16_t> triangles;
  BoxMesh() {
    for (int i = 0; i < 8; ++i) {
      vertices.push_back((i & 1) ? 1.0f : -1.0f);
      vertices.push_back((i & 2) ? 2.0f : -2.0f);
      vertices.push_back((i & 4) ? 4.0f : 0.0f);
    }
    const uint16_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
      for (uint16_t i : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(i);
    }
  }
  // A section-mesh description of this outline.
  CCorvanePrimitiveDesc Desc(float size, int sectionCount, int halfSamples) const {
    CCorvanePrimitiveDesc d = ::Desc(5, 0, 0, 1.0f, size);
    d.outlineVertices = vertices.data();
    d.outlineVertexCount = static_cast<int32_t>(vertices.size() / 3);
    d.outlineTriangles = triangles.data();
    d.outlineTriangleCount = static_cast<int32_t>(triangles.size() / 3);
    d.sectionCount = sectionCount;
    d.halfSamples = halfSamples;
    return d;
  }
};

class CCorvanePrimitiveBuilderTest : public ::testing::Test {
 protected:
  // The builder's object, owned by the test.
  std::unique_ptr<CCorvaneObject> Build(CCorvanePrimitiveDesc d) {
    return std::unique_ptr<CCorvaneObject>(m_core.PrimitiveBuilder().Build(&m_core, d));
  }
  // Made by the factory (knots, refresh), given a grid of detail (u, v) and tessellated.
  std::unique_ptr<CCorvaneObject> Tessellated(CCorvanePrimitiveDesc d, float u, float v) {
    CCorvaneModelBuilder factory(&m_core, 0);
    std::unique_ptr<CCorvaneObject> o(factory.CreateObject(&d));
    if (!o) return o;
    o->SetLevelOfDetail(u, v);
    m_core.Context().RenderObject(o.get(), 1);
    for (int i = 0; i < o->vertexCount; ++i) {
      const CorvaneVertex& x = o->vertexBuffer[i];
      for (float f : {x.x, x.y, x.z, x.nx, x.ny, x.nz}) EXPECT_TRUE(std::isfinite(f)) << i;
      EXPECT_NEAR(std::sqrt(x.nx * x.nx + x.ny * x.ny + x.nz * x.nz), 1.0f, 1e-4f) << i;
    }
    return o;
  }
  static std::vector<float> Radii(const CCorvaneRow& row) {
    std::vector<float> r;
    for (int i = 0; i < row.pointCount; ++i) r.push_back(row.points[i].radius);
    return r;
  }

  CCorvaneCore m_core;
};

TEST_F(CCorvanePrimitiveBuilderTest, TubeOfTheProgressiveBuild) {
  auto tube = Build(Desc(3, 3, 3, 0.05f, 20.0f));
  ASSERT_NE(tube, nullptr);
  ASSERT_EQ(tube->rowCount, 3);
  const float v[3] = {0.0f, 0.5f, 1.0f};
  const int32_t rowFlags[3] = {0, CCorvaneRow::kInteriorRow, 0};
  for (int j = 0; j < 3; ++j) {
    const CCorvaneRow& row = *tube->rowTable[j];
    EXPECT_EQ(row.v, v[j]);
    EXPECT_EQ(row.rowFlags, rowFlags[j]);
    ASSERT_EQ(row.pointCount, 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(row.points[k].phase, 960 * k);
      EXPECT_FLOAT_EQ(row.points[k].radius, 1.0f);
      EXPECT_EQ(row.points[k].weight, 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(tube->detailU, 2.0f / 510.0f);
  EXPECT_EQ(tube->detailV, 0.0f);
  EXPECT_EQ(tube->length, 20.0f);
  EXPECT_EQ(tube->restLength, 20.0f);
  EXPECT_EQ(tube->restPosition.z, 10.0f);
  EXPECT_EQ(tube->localPose.t.z, 10.0f);
  EXPECT_EQ(tube->flags, CCorvaneObject::kTube);
  EXPECT_EQ(tube->modeWord, 8);
  EXPECT_FLOAT_EQ(tube->red, 1.0f);
  EXPECT_FLOAT_EQ(tube->green, 0.5f);
}

TEST_F(CCorvanePrimitiveBuilderTest, ReversedTubeStepsPhasesBackwardsAndFlagsMapToObjectFlags) {
  CCorvanePrimitiveDesc d = Desc(3, 2, 4, 1.0f, 1.0f);
  d.flags = Builder::kReverse | Builder::kStartCap | Builder::kGridCloth;
  auto tube = Build(d);
  ASSERT_NE(tube, nullptr);
  const int expected[4] = {0, 2160, 1440, 720};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tube->rowTable[0]->points[k].phase, expected[k]);
  EXPECT_EQ(tube->flags, CCorvaneObject::kTube | CCorvaneObject::kStartCap | CCorvaneObject::kGridCloth);
}

TEST_F(CCorvanePrimitiveBuilderTest, RefusedDescriptions) {
  struct Case {
    int type, rows, points, profileCount;
  };
  const Case cases[] = {
      {1, 3, 2, 0},        // a flat sheet needs three points per row
      {1, 1, 5, 0},        // and two rows
      {6, 3, 2, 0},        // so does a profile sheet
      {6, 3, 4, 129},      // at most 128 profile values
      {6, 3, 4, -1},       //
      {3, 3, 0, 0},        // a tube ring needs a point
      {3, -5, 3, 0},       //
      {3, 300, 300, 0},    // more points than the cloth passes hold
      {2, 7, 0, 0},        // a sphere needs an even row count
      {2, 4, 0, 0},        // of at least 6
      {2, 1 << 30, 0, 0},  //
      {4, 3, 3, 0},        // no such type
      {5, 3, 3, 0},        // a section mesh without outline
  };
  for (const Case& c : cases) {
    CCorvanePrimitiveDesc d = Desc(c.type, c.rows, c.points, 1.0f, 2.0f);
    d.profileCount = c.profileCount;
    EXPECT_EQ(Build(d), nullptr) << c.type << " " << c.rows << " " << c.points;
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, FlatSheetRadiiAndCellSpacing) {
  auto sheet = Build(Desc(1, 4, 4, 0.5f, 8.0f));
  ASSERT_NE(sheet, nullptr);
  const float h = 2.0f;  // radius factor x size / 2
  const float v[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  for (int j = 0; j < 4; ++j) {
    const CCorvaneRow& row = *sheet->rowTable[j];
    EXPECT_FLOAT_EQ(row.v, v[j]);
    EXPECT_EQ(row.rowFlags, (j == 0 || j == 3) ? CCorvaneRow::kOpen : CCorvaneRow::kOpen | CCorvaneRow::kInteriorRow);
    const std::vector<float> r = Radii(row);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FLOAT_EQ(r[0], h);
    EXPECT_FLOAT_EQ(r[1], 0.5f * h);
    EXPECT_FLOAT_EQ(r[2], -0.5f * h);
    EXPECT_FLOAT_EQ(r[3], -h);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row.points[i].phase, 0);
  }
  EXPECT_FLOAT_EQ(sheet->detailU, 1.0f / 509.0f);
  EXPECT_FLOAT_EQ(sheet->detailV, 1.0f / 126.0f);
  EXPECT_EQ(sheet->flags, CCorvaneObject::kFlatSheet);
  EXPECT_EQ(sheet->localPose.t.z, 4.0f);
}

TEST_F(CCorvanePrimitiveBuilderTest, SphereOfSixRows) {
  CCorvanePrimitiveDesc d = Desc(2, 6, 0, 1.0f, 2.0f);
  CCorvaneObject* raw = m_core.PrimitiveBuilder().Build(&m_core, d);
  std::unique_ptr<CCorvaneObject> sphere(raw);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(d.pointCount, 8);  // written back: 2 x rows - 4
  ASSERT_EQ(sphere->rowCount, 6);
  // m = 360 units, rings at polar angles 180 and 540 units (22.5 and 67.5 degrees) in each half.
  const double deg = std::acos(-1.0) / 180.0;
  const double R = 1.0 / (std::cos(22.5 * deg) * std::cos(22.5 * deg));
  const double polar[6] = {0, 22.5, 67.5, 67.5, 22.5, 0};
  const double v[6] = {0.0,
                       0.0,
                       (1 - std::cos(67.5 * deg) / std::cos(22.5 * deg)) / 2,
                       (1 + std::cos(67.5 * deg) / std::cos(22.5 * deg)) / 2,
                       1.0,
                       1.0};
  for (int j = 0; j < 6; ++j) {
    const CCorvaneRow& row = *sphere->rowTable[j];
    ASSERT_EQ(row.pointCount, 8);
    EXPECT_NEAR(row.v, v[j], 1e-5) << j;
    const bool cap = j == 0 || j == 5;
    EXPECT_EQ(row.rowFlags, cap ? 0 : CCorvaneRow::kInteriorRow);
    const double radius = cap ? 0.003 : std::sin(polar[j] * deg) * R;
    for (int k = 0; k < 8; ++k) {
      EXPECT_NEAR(row.points[k].radius, radius, 1e-4) << j;
      EXPECT_EQ(row.points[k].phase, 360 * k);
    }
  }
  EXPECT_FLOAT_EQ(sphere->detailU, 7.0f / 510.0f);
  EXPECT_FLOAT_EQ(sphere->detailV, 3.0f / 126.0f);
}

TEST_F(CCorvanePrimitiveBuilderTest, ProfileSheetNarrowsAlongItsCurve) {
  // Without values: linearly from radius factor x size to p x 0.001.
  auto plain = Build(Desc(6, 3, 5, 0.5f, 4.0f));
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->rowTable[0]->points[0].radius, 2.0f);
  EXPECT_FLOAT_EQ(plain->rowTable[1]->points[0].radius, 1.0f);
  EXPECT_FLOAT_EQ(plain->rowTable[2]->points[0].radius, 0.005f);
  // Radii V, V - s, V - 3s, ..., 0 with s = V / (2 (p - 2)).
  const std::vector<float> r = Radii(*plain->rowTable[0]);
  const float s = 2.0f / 6.0f;
  EXPECT_FLOAT_EQ(r[1], 2.0f - s);
  EXPECT_FLOAT_EQ(r[2], 2.0f - 3 * s);
  EXPECT_FLOAT_EQ(r[3], 2.0f - 5 * s);
  EXPECT_EQ(r[4], 0.0f);
  EXPECT_EQ(plain->localPose.t.z, 0.0f);
  EXPECT_EQ(plain->flags, CCorvaneObject::kProfileSheet);

  // With values the curve starts at 1, ends at 0 and follows the values in between.
  CCorvanePrimitiveDesc d = Desc(6, 3, 4, 1.0f, 1.0f);
  d.profileCount = 2;
  d.profile[0] = 0.8f;
  d.profile[1] = 0.8f;
  EXPECT_FLOAT_EQ(Builder::ProfileWidth(d, 0.0f), 1.0f);
  EXPECT_NEAR(Builder::ProfileWidth(d, 1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(Builder::ProfileWidth(d, 0.5f), 0.8f, 1e-6f);
  float previous = 2.0f;
  for (int i = 0; i <= 100; ++i) {
    const float w = Builder::ProfileWidth(d, i / 100.0f);
    EXPECT_LE(w, previous + 1e-6f);
    previous = w;
  }
  // Out-of-range t never reads outside the values.
  EXPECT_TRUE(std::isfinite(Builder::ProfileWidth(d, std::numeric_limits<float>::quiet_NaN())));
  EXPECT_TRUE(std::isfinite(Builder::ProfileWidth(d, 7.0f)));
}

TEST_F(CCorvanePrimitiveBuilderTest, PinchSpacesEvenlyAtFullAmountAndCrowdsBelow) {
  CCorvanePrimitiveDesc d = Desc(1, 5, 4, 1.0f, 2.0f);
  d.flags = Builder::kPinch;
  auto sheet = Build(d);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->flags & CCorvaneObject::kPinch, CCorvaneObject::kPinch);
  EXPECT_EQ(sheet->pinchAmount, 1.0f);
  Builder::DistributePoints(*sheet);
  // Amount 1: even radii from h to -h, rows evenly along the length.
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(sheet->rowTable[j]->v, j / 4.0f);
    const std::vector<float> r = Radii(*sheet->rowTable[j]);
    const float expected[4] = {1.0f, 1.0f / 3, -1.0f / 3, -1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], expected[i], 1e-6f);
  }
  // A smaller amount opens the rows round the pinch in the middle and bunches them toward the
  // ends, which stay: row 1 at B - B (t - 1) / (t a + (t - 1)(1 - a)) with t = 2, B = 0.5.
  sheet->pinchAmount = 0.3f;
  Builder::DistributePoints(*sheet);
  EXPECT_EQ(sheet->rowTable[0]->v, 0.0f);
  EXPECT_EQ(sheet->rowTable[4]->v, 1.0f);
  EXPECT_FLOAT_EQ(sheet->rowTable[2]->v, 0.5f);
  EXPECT_FLOAT_EQ(sheet->rowTable[1]->v, 0.5f - 0.5f / 1.3f);
  EXPECT_FLOAT_EQ(sheet->rowTable[3]->v, 0.5f + 0.5f / 1.3f);
  const std::vector<float> r = Radii(*sheet->rowTable[2]);
  EXPECT_GT(r[1], 1.0f / 3);
  EXPECT_LT(r[2], -1.0f / 3);
  // The pinch moved toward the first row; hostile values stay finite and in order.
  sheet->pinchV = 0.5f;
  sheet->pinchU = std::numeric_limits<float>::quiet_NaN();
  sheet->pinchAmount = 0.0f;
  Builder::DistributePoints(*sheet);
  for (int j = 0; j < 5; ++j) {
    EXPECT_TRUE(std::isfinite(sheet->rowTable[j]->v));
    if (j > 0) {
      EXPECT_GE(sheet->rowTable[j]->v, sheet->rowTable[j - 1]->v);
    }
    for (float r : Radii(*sheet->rowTable[j])) EXPECT_TRUE(std::isfinite(r));
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, FlatSheetTessellatesToAPlane) {
  auto sheet = Tessellated(Desc(1, 5, 6, 1.0f, 4.0f), 0.1f, 0.1f);
  ASSERT_NE(sheet, nullptr);
  const CorvaneVertex& n0 = sheet->vertexBuffer[0];
  EXPECT_NEAR(std::fabs(n0.ny), 1.0f, 1e-5f);
  for (int i = 0; i < sheet->vertexCount; ++i) {
    const CorvaneVertex& x = sheet->vertexBuffer[i];
    EXPECT_NEAR(x.y, 0.0f, 1e-5f);
    EXPECT_NEAR(x.ny, n0.ny, 1e-5f);
    EXPECT_LE(std::fabs(x.x), 2.0f + 1e-5f);
    EXPECT_LE(x.z, 1e-5f);
    EXPECT_GE(x.z, -4.0f - 1e-4f);
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, TubeTessellatesToACylinderWithRadialNormals) {
  const float radius = 1.5f;
  auto tube = Tessellated(Desc(3, 4, 12, 0.5f, 3.0f), 0.3f, 0.1f);
  ASSERT_NE(tube, nullptr);
  const float inner = radius * std::cos(std::acos(-1.0f) / 12);
  for (int i = 0; i < tube->vertexCount; ++i) {
    const CorvaneVertex& x = tube->vertexBuffer[i];
    const float r = std::hypot(x.x, x.y);
    EXPECT_GE(r, inner - 1e-4f) << i;
    EXPECT_LE(r, radius + 1e-4f) << i;
    EXPECT_NEAR(x.nz, 0.0f, 1e-4f);
    EXPECT_GT(std::fabs(x.nx * x.x + x.ny * x.y) / r, 0.99f) << i;
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, SphereTessellatesNearItsSurface) {
  const float size = 4.0f;
  auto sphere = Tessellated(Desc(2, 10, 0, 1.0f, size), 0.5f, 0.5f);
  ASSERT_NE(sphere, nullptr);
  // Centre half-way along the length; every vertex close to the radius size / 2, and the normal
  // along the radius.
  for (int i = 0; i < sphere->vertexCount; ++i) {
    const CorvaneVertex& x = sphere->vertexBuffer[i];
    const float dz = x.z + size / 2;
    const float d = std::sqrt(x.x * x.x + x.y * x.y + dz * dz);
    EXPECT_NEAR(d, size / 2, 0.12f * size / 2) << i;
    // Near the poles the rows crowd; check the normals on the body of the sphere.
    if (std::fabs(dz) < 0.6f * size / 2) {
      EXPECT_GT(std::fabs(x.nx * x.x + x.ny * x.y + x.nz * dz) / d, 0.95f) << i;
    }
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, SectionMeshSlicesABox) {
  BoxMesh box;
  CCorvanePrimitiveDesc d = box.Desc(0.0f, 5, 8);  // 3 inner rows
  auto o = Build(d);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(m_core.PrimitiveBuilder().lastSectionError, 0);
  ASSERT_EQ(o->rowCount, 5);
  // Rows from the start height (v = 1) to the end height (v = 0); size 0 keeps the mesh's size
  // and places the object at the top of the mesh over its centre.
  EXPECT_FLOAT_EQ(o->rowTable[0]->v, 1.0f);
  EXPECT_FLOAT_EQ(o->rowTable[2]->v, 0.5f);
  EXPECT_FLOAT_EQ(o->rowTable[4]->v, 0.0f);
  EXPECT_FLOAT_EQ(o->length, 4.0f);
  EXPECT_FLOAT_EQ(o->restPosition.z, 4.0f);
  for (int j = 0; j < 5; ++j) {
    const CCorvaneRow& row = *o->rowTable[j];
    EXPECT_EQ(row.rowFlags, (j == 0 || j == 4) ? 0 : CCorvaneRow::kInteriorRow);
    ASSERT_EQ(row.pointCount, 8);
    EXPECT_NEAR(row.centreX, 0.0f, 1e-5f);
    EXPECT_NEAR(row.centreY, 0.0f, 1e-5f);
    // The box's 2 x 4 cross-section: point 0 on +x at the half width, point 2 on +y at the half
    // depth (the straight walls are their own extrapolation, so smoothing keeps them).
    EXPECT_EQ(row.points[0].phase, 0);
    EXPECT_EQ(row.points[2].phase, 720);
    EXPECT_NEAR(row.points[0].radius, 1.0f, 1e-4f) << j;
    EXPECT_NEAR(row.points[2].radius, 2.0f, 1e-4f) << j;
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, SectionMeshTessellatesInsideItsOutline) {
  BoxMesh box;
  auto o = Tessellated(box.Desc(0.0f, 6, 8), 0.4f, 0.3f);
  ASSERT_NE(o, nullptr);
  // Object space: the rows run from the top of the mesh (z = 0) down its 4 units of height, and
  // the surface keeps within the 2 x 4 cross-section.
  for (int i = 0; i < o->vertexCount; ++i) {
    const CorvaneVertex& x = o->vertexBuffer[i];
    EXPECT_LE(std::fabs(x.x), 1.0f + 1e-3f) << i;
    EXPECT_LE(std::fabs(x.y), 2.0f + 1e-3f) << i;
    EXPECT_LE(x.z, 1e-3f) << i;
    EXPECT_GE(x.z, -4.0f - 1e-3f) << i;
  }
}

TEST_F(CCorvanePrimitiveBuilderTest, SectionMeshErrors) {
  BoxMesh box;
  CCorvanePrimitiveDesc d = box.Desc(2.0f, 3, 8);
  d.explicitHeights = 1;
  struct Case {
    float start, inner, end;
    int error;
  };
  const Case cases[] = {
      {0.0f, 0.5f, 0.9f, Builder::kSectionTriangleInPlane},  // the start lies in the bottom face
      {0.1f, 0.5f, 1.5f, Builder::kSectionHeightOutside},    // above the mesh
      {0.5f, 0.5f, 0.5f, Builder::kSectionHeightOutside},    // no length between the ends
  };
  for (const Case& c : cases) {
    d.heights[0] = c.start;
    d.heights[1] = c.inner;
    d.heights[2] = c.end;
    EXPECT_EQ(Build(d), nullptr);
    EXPECT_EQ(m_core.PrimitiveBuilder().lastSectionError, c.error) << c.start << " " << c.end;
  }
  d.heights[0] = 0.1f;
  d.heights[2] = 0.9f;
  ASSERT_NE(Build(d), nullptr);  // scaled to size 2: length 2, no offset

  // A vertex index outside the outline is refused before anything is read.
  std::vector<uint16_t> bad = box.triangles;
  bad[5] = 8;
  d.outlineTriangles = bad.data();
  EXPECT_EQ(Build(d), nullptr);
  d.outlineTriangles = box.triangles.data();
  std::vector<float> hostile = box.vertices;
  hostile[4] = std::numeric_limits<float>::quiet_NaN();
  d.outlineVertices = hostile.data();
  EXPECT_EQ(Build(d), nullptr);
  d.outlineVertices = box.vertices.data();
  for (int halfSamples : {0, 2, 1441}) {
    d.halfSamples = halfSamples;
    EXPECT_EQ(Build(d), nullptr) << halfSamples;
  }
  d.halfSamples = 8;
  d.sectionCount = 1;
  EXPECT_EQ(Build(d), nullptr);
  d.sectionCount = 3;
  d.size = -2.0f;
  EXPECT_EQ(Build(d), nullptr);
}

TEST_F(CCorvanePrimitiveBuilderTest, SectionMeshBoxVariant) {
  BoxMesh box;
  CCorvanePrimitiveDesc d = box.Desc(8.0f, 4, 5);
  d.flags = Builder::kReverse | Builder::kGridCloth;  // box variant with a start cap
  auto o = Build(d);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->rowCount, 5);  // cap, start, 2 inner rows, end
  // Scaled by 8 / 4: half width 2, half depth 4.
  const CCorvaneRow& start = *o->rowTable[1];
  ASSERT_EQ(start.pointCount, 8);
  EXPECT_NEAR(start.points[0].radius, std::hypot(2.0f, 4.0f), 1e-4f);
  EXPECT_NEAR(start.points[1].radius, 4.0f, 1e-4f);
  EXPECT_EQ(start.points[1].phase, 720);
  EXPECT_EQ(start.points[0].weight, 0.1f);
  EXPECT_EQ(start.points[1].weight, 10.0f);
  EXPECT_NEAR(o->rowTable[0]->points[1].radius, 0.004f, 1e-6f);  // the cap
  const float weights[5] = {0.01f, 100.0f, 0.01f, 0.01f, 100.0f};
  const float v[5] = {1.0f, 1.0f, 0.75f, 0.25f, 0.0f};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(o->rowTable[j]->weight, weights[j]) << j;
    EXPECT_FLOAT_EQ(o->rowTable[j]->v, v[j]) << j;
  }
}

}  // namespace

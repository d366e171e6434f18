// Tessellation of mesh objects into vertex grids: sizes, positions, normals (flat sheets, tubes,
// tilt tables), rows of fewer than three points, and the row blend flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

using corvane_fixture::MakeObject;
using corvane_fixture::MakeSheet;
using corvane_fixture::MakeTube;

class CCorvaneTessellationTest : public ::testing::Test {
 protected:
  // Runs the object's row pass and tessellation as the draw pass does.
  void Tessellate(CCorvaneObject* object) { m_core.Context().RenderObject(object, 1); }

  static void ExpectFinite(const CCorvaneObject& object) {
    for (int i = 0; i < object.vertexCount; ++i) {
      const CorvaneVertex& v = object.vertexBuffer[i];
      for (float f : {v.x, v.y, v.z, v.u, v.nx, v.ny, v.nz, v.v}) ASSERT_TRUE(std::isfinite(f)) << i;
    }
  }

  CCorvaneCore m_core;
};

TEST_F(CCorvaneTessellationTest, FlatSheetGivesGridOfConstantNormals) {
  std::unique_ptr<CCorvaneObject> sheet(MakeSheet(&m_core, 4, 5, 2.0f, 10.0f, 0.1f, 0.1f));
  Tessellate(sheet.get());
  const int columns = sheet->tessColumns + 1;
  ASSERT_EQ(sheet->vertexCount, (sheet->tessRows + 1) * columns);
  ExpectFinite(*sheet);
  for (int r = 0; r <= sheet->tessRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const CorvaneVertex& v = sheet->vertexBuffer[r * columns + c];
      EXPECT_NEAR(v.y, 0.0f, 1e-5f);
      EXPECT_NEAR(v.nx, 0.0f, 1e-5f);
      EXPECT_NEAR(v.ny, 1.0f, 1e-5f);
      EXPECT_NEAR(v.nz, 0.0f, 1e-5f);
    }
  }
  // The sheet spans from the first row (z = 0) to the last (z = -length), and across from the
  // first point (x = h) to the last (x = -h).
  const CorvaneVertex& first = sheet->vertexBuffer[0];
  const CorvaneVertex& last = sheet->vertexBuffer[sheet->vertexCount - 1];
  EXPECT_NEAR(first.x, 2.0f, 1e-5f);
  EXPECT_NEAR(first.z, 0.0f, 1e-5f);
  EXPECT_NEAR(last.x, -2.0f, 1e-5f);
  EXPECT_NEAR(last.z, -10.0f, 1e-4f);
  // Texture coordinates run from 0 to 1 across and along.
  EXPECT_NEAR(first.u, 0.0f, 1e-5f);
  EXPECT_NEAR(first.v, 0.0f, 1e-5f);
  EXPECT_NEAR(last.u, 1.0f, 1e-5f);
  EXPECT_NEAR(last.v, 1.0f, 1e-5f);
}

TEST_F(CCorvaneTessellationTest, TubeGivesRadialNormalsAndClosedRings) {
  std::unique_ptr<CCorvaneObject> tube(MakeTube(&m_core, 3, 6, 1.5f, 4.0f, 0.2f, 0.1f));
  Tessellate(tube.get());
  ExpectFinite(*tube);
  const int columns = tube->tessColumns + 1;
  for (int r = 0; r <= tube->tessRows; ++r) {
    const CorvaneVertex& ringStart = tube->vertexBuffer[r * columns];
    const CorvaneVertex& ringEnd = tube->vertexBuffer[r * columns + columns - 1];
    EXPECT_NEAR(ringStart.x, ringEnd.x, 1e-4f);
    EXPECT_NEAR(ringStart.y, ringEnd.y, 1e-4f);
    for (int c = 0; c < columns; ++c) {
      const CorvaneVertex& v = tube->vertexBuffer[r * columns + c];
      const float radial = std::hypot(v.x, v.y);
      ASSERT_GT(radial, 0.5f);
      // A unit normal across the axis, pointing outward along the radius (the spline of a
      // hexagon is not quite a circle, so the tangent is not exactly perpendicular everywhere).
      EXPECT_NEAR(std::hypot(v.nx, v.ny), 1.0f, 1e-5f);
      EXPECT_NEAR(v.nz, 0.0f, 1e-5f);
      EXPECT_GT((v.nx * v.x + v.ny * v.y) / radial, 0.995f) << r << "," << c;
    }
    // At the ring's start (the middle of a leg) the normal is exactly radial.
    const float radial = std::hypot(ringStart.x, ringStart.y);
    EXPECT_NEAR(ringStart.nx, ringStart.x / radial, 1e-5f);
    EXPECT_NEAR(ringStart.ny, ringStart.y / radial, 1e-5f);
  }
  // The texture wraps once round: the seam vertex continues u by a whole turn.
  EXPECT_NEAR(tube->vertexBuffer[columns - 1].u - tube->vertexBuffer[0].u, 1.0f, 1e-5f);
}

TEST_F(CCorvaneTessellationTest, UniformTensionsGiveTheQuadraticBSpline) {
  // A ring of 4 points at radius 1: with tension 0.5 the curve passes through the midpoints of the
  // legs, so the sample at each leg's middle lies at distance sqrt(0.5) from the centre.
  std::unique_ptr<CCorvaneObject> tube(MakeTube(&m_core, 2, 4, 1.0f, 1.0f, 5.0f / 125.0f, 0.0f));
  ASSERT_EQ(tube->tessColumns, 8);
  Tessellate(tube.get());
  const CCorvaneRow& row = *tube->rowTable[0];
  for (int j = 0; j <= 8; ++j) {
    const CorvaneRowSample& s = row.vertexRow[j];
    // Direct evaluation of the uniform quadratic B-spline of segment j / 2 at t = (j % 2) / 2.
    const int seg = j / 2;
    const double t = (j % 2) * 0.5;
    const double angle[3] = {seg * M_PI / 2, (seg + 1) * M_PI / 2, (seg + 2) * M_PI / 2};
    const double wA = 0.5 * (1 - t) * (1 - t), wC = 0.5 * t * t, wB = 1 - wA - wC;
    const double x = wA * std::cos(angle[0]) + wB * std::cos(angle[1]) + wC * std::cos(angle[2]);
    const double y = wA * std::sin(angle[0]) + wB * std::sin(angle[1]) + wC * std::sin(angle[2]);
    EXPECT_NEAR(s.x, x, 1e-5) << j;
    EXPECT_NEAR(s.y, y, 1e-5) << j;
  }
}

TEST_F(CCorvaneTessellationTest, ForwardDifferencesAgreeWithDirectEvaluation) {
  // Uneven weights and knots give segments of many samples with every kind of tension.
  std::unique_ptr<CCorvaneObject> o(MakeObject(&m_core, 2, {1.0f, 2.0f, 0.5f, 1.5f, 1.0f}, false, 1.0f, 1.0f, 0.0f));
  CCorvaneRow& row = *o->rowTable[0];
  const float weights[] = {1.0f, 3.0f, 0.2f, 20000.0f, 7.0f};
  const float knots[] = {0.0f, 0.1f, 0.45f, 0.5f, 0.9f};
  for (int i = 0; i < 5; ++i) {
    row.points[i].weight = weights[i];
    row.points[i].knot = knots[i];
  }
  row.RefreshSpline();
  o->ComputeSeams();
  Tessellate(o.get());
  int j = 0;
  for (const CorvaneRowSpan& span : row.spans) {
    const double tA = span.a->tension, tB = span.b->tension;
    for (int k = 0; k < span.count; ++k, ++j) {
      const double t = span.t0 + k * static_cast<double>(span.dt);
      const double wA = tA * (1 - t) * (1 - t), wC = (1 - tB) * t * t, wB = 1 - wA - wC;
      const double x = wA * span.a->worldPos.x + wB * span.b->worldPos.x + wC * span.c->worldPos.x;
      const double y = wA * span.a->worldPos.y + wB * span.b->worldPos.y + wC * span.c->worldPos.y;
      const double dA = tA * (t - 1), dC = (1 - tB) * t, dB = -(dA + dC);
      const double hx = dA * span.a->worldPos.x + dB * span.b->worldPos.x + dC * span.c->worldPos.x;
      EXPECT_NEAR(row.vertexRow[j].x, x, 1e-5) << j;
      EXPECT_NEAR(row.vertexRow[j].y, y, 1e-5) << j;
      EXPECT_NEAR(row.vertexRow[j].dx, hx, 1e-5) << j;
    }
  }
  EXPECT_EQ(j, o->tessColumns + 1);
  // The ring closes: the last sample is the first.
  EXPECT_NEAR(row.vertexRow[j - 1].x, row.vertexRow[0].x, 1e-5);
  EXPECT_NEAR(row.vertexRow[j - 1].y, row.vertexRow[0].y, 1e-5);
}

TEST_F(CCorvaneTessellationTest, RowsOfFewerThanThreePointsStayInside) {
  struct Case {
    std::vector<float> radii;
    bool open;
  } cases[] = {{{1.0f, -1.0f}, true}, {{1.0f}, true}, {{1.0f}, false}, {{1.0f, 1.0f}, false}};
  for (const Case& c : cases) {
    std::unique_ptr<CCorvaneObject> object(MakeObject(&m_core, 3, c.radii, c.open, 2.0f, 1.0f, 0.5f));
    Tessellate(object.get());
    ExpectFinite(*object);
    const int columns = object->tessColumns + 1;
    if (c.radii.size() == 1) {
      // A single point: every vertex of a grid row is that point.
      for (int r = 0; r <= object->tessRows; ++r) {
        for (int j = 0; j < columns; ++j) {
          EXPECT_NEAR(object->vertexBuffer[r * columns + j].x, 1.0f, 1e-5f);
          EXPECT_NEAR(object->vertexBuffer[r * columns + j].y, 0.0f, 1e-5f);
        }
      }
    } else if (c.open) {
      // A line of two points runs from one to the other, monotonically.
      EXPECT_NEAR(object->vertexBuffer[0].x, 1.0f, 1e-5f);
      EXPECT_NEAR(object->vertexBuffer[columns - 1].x, -1.0f, 1e-5f);
      for (int j = 1; j < columns; ++j) {
        EXPECT_LE(object->vertexBuffer[j].x, object->vertexBuffer[j - 1].x + 1e-6f);
      }
    }
  }
}

TEST_F(CCorvaneTessellationTest, TiltTableTiltsNormalsAndIgnoresBadSizes) {
  std::unique_ptr<CCorvaneObject> sheet(MakeSheet(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  const int8_t flat[2] = {0, 0};
  const int8_t tilted[2] = {90, 0};
  CorvaneTextureTable table;
  table.width = 1.0f;
  table.height = 1.0f;
  table.tilts = flat;
  sheet->textureTable = &table;
  Tessellate(sheet.get());
  EXPECT_NEAR(sheet->vertexBuffer[1].ny, 1.0f, 1e-5f);  // two zero angles: the plain normal

  // Tilting the across-row tangent by 90 degrees turns it onto the normal: T1' = n, so the
  // normal becomes n x T2, lying in the sheet's plane.
  table.tilts = tilted;
  Tessellate(sheet.get());
  EXPECT_NEAR(sheet->vertexBuffer[1].ny, 0.0f, 1e-5f);

  // Sizes that give no cell, and coordinates that name none, keep the plain normal.
  for (float size : {0.0f, 0.5f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    table.width = size;
    Tessellate(sheet.get());
    EXPECT_NEAR(sheet->vertexBuffer[1].ny, 1.0f, 1e-5f) << size;
  }
  table.width = std::numeric_limits<float>::infinity();
  Tessellate(sheet.get());
  EXPECT_NEAR(sheet->vertexBuffer[1].ny, 1.0f, 1e-5f);
  sheet->textureTable = nullptr;
}

TEST_F(CCorvaneTessellationTest, BlendRowWithBothFlagsKeepsTheObjectMatrix) {
  std::unique_ptr<CCorvaneObject> tube(MakeTube(&m_core, 3, 4, 1.0f, 2.0f, 0.0f, 0.0f));
  CCorvaneContext& context = m_core.Context();
  context.currentObject = tube.get();
  context.objectMatrix = CorvaneMatrix{};
  context.objectMatrix.m[3] = 5.0f;  // a translation along x
  context.flags = 3;
  context.blendPrev = {0.0f, 0.0f, 0.0f, 1.0f};  // a half turn that must not be applied
  CCorvaneRow* row = tube->rowTable[1];
  context.BlendRow(row);
  for (int i = 0; i < row->pointCount; ++i) {
    EXPECT_NEAR(row->points[i].worldPos.x, row->points[i].objectPos.x + 5.0f, 1e-5f);
    EXPECT_NEAR(row->points[i].worldPos.y, row->points[i].objectPos.y, 1e-5f);
  }
}

TEST_F(CCorvaneTessellationTest, WorldPoseMovesTheGridInTransformMode1) {
  std::unique_ptr<CCorvaneObject> sheet(MakeSheet(&m_core, 3, 3, 1.0f, 2.0f, 0.0f, 0.0f));
  sheet->worldPose.t = {0.0f, 3.0f, 0.0f};
  m_core.Context().transformMode = CCorvaneContext::kTransformWorldPose;
  Tessellate(sheet.get());
  EXPECT_NEAR(sheet->vertexBuffer[0].y, 3.0f, 1e-5f);
  m_core.Context().transformMode = CCorvaneContext::kTransformIdentity;
  Tessellate(sheet.get());
  EXPECT_NEAR(sheet->vertexBuffer[0].y, 0.0f, 1e-5f);
}

}  // namespace

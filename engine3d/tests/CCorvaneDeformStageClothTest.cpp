// Cloth passes of the deformation stage: a hanging sheet settling under wind, relaxation toward
// the rest distances, locked points, the offset limits, point and cone sources, and the objects
// the passes refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformStage.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/tests/CorvaneDeformFixture.h"

namespace {

using corvane_fixture::EnableDeformer;
using Stage = CCorvaneDeformStage;

class CCorvaneDeformStageClothTest : public ::testing::Test {
 protected:
  // A flat sheet of rows x points, width and length `size`, from the factory (refreshed).
  std::unique_ptr<CCorvaneObject> Sheet(int rows, int points, float size) {
    CCorvanePrimitiveDesc d;
    d.type = 1;
    d.rowCount = rows;
    d.pointCount = points;
    d.radiusFactor = 1.0f;
    d.size = size;
    CCorvaneModelBuilder factory(&m_core, 0);
    return std::unique_ptr<CCorvaneObject>(factory.CreateObject(&d));
  }
  // A sheet of 8 rows of 6 points with its first row locked, under a light downward wind, with the
  // given run-time flags.
  std::unique_ptr<CCorvaneObject> HangingSheet(uint32_t flags) {
    auto sheet = Sheet(8, 6, 4.0f);
    sheet->flags |= flags;
    CCorvaneObject::LockRowPoints(sheet->rowTable[0]);
    CCorvaneDeformer* gravity = EnableDeformer(*sheet, Stage::kWind, 0.05f);
    gravity->angles = {0.0f, -720.0f, 0.0f};  // straight down
    return sheet;
  }
  template <class Visit>
  static void ForEachPoint(CCorvaneObject& o, Visit visit) {
    for (CCorvaneRow* row : o.rowTable) {
      for (int i = 0; i < row->pointCount; ++i) visit(*row, row->points[i]);
    }
  }
  static double Energy(CCorvaneObject& o) {
    double e = 0.0;
    ForEachPoint(o, [&](CCorvaneRow&, CCorvanePoint& p) {
      e += p.clothVelocity.x * p.clothVelocity.x + p.clothVelocity.y * p.clothVelocity.y +
           p.clothVelocity.z * p.clothVelocity.z;
    });
    return e;
  }
  static std::vector<CorvaneVec3> Offsets(CCorvaneObject& o) {
    std::vector<CorvaneVec3> out;
    ForEachPoint(o, [&](CCorvaneRow&, CCorvanePoint& p) { out.push_back(p.offset); });
    return out;
  }
  static void ExpectOffsets(CCorvaneObject& o, const std::vector<CorvaneVec3>& expected) {
    const std::vector<CorvaneVec3> now = Offsets(o);
    ASSERT_EQ(now.size(), expected.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].x, expected[i].x) << i;
      EXPECT_EQ(now[i].y, expected[i].y) << i;
      EXPECT_EQ(now[i].z, expected[i].z) << i;
    }
  }
  // Object-space distance between two points (after a shape computation).
  static float Distance(const CCorvanePoint& a, const CCorvanePoint& b) {
    const float dx = a.objectPos.x - b.objectPos.x, dy = a.objectPos.y - b.objectPos.y,
                dz = a.objectPos.z - b.objectPos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  CCorvaneCore m_core;
  Stage& m_stage = m_core.DeformStage();
};

TEST_F(CCorvaneDeformStageClothTest, HangingSheetSettlesWithoutGainingEnergy) {
  // Counted neighbours leave the edges free: the sheet hangs from its locked first row.
  auto sheet = HangingSheet(CCorvaneObject::kGridCloth | Stage::kCountedNeighbours);
  std::vector<double> energy;
  for (int step = 0; step < 1500; ++step) {
    ASSERT_EQ(sheet->Update(), 0);
    energy.push_back(Energy(*sheet));
  }
  // It sags further the further a row is from the pinned one, which has not moved.
  EXPECT_EQ(sheet->rowTable[0]->points[2].offset.y, 0.0f);
  for (size_t j = 1; j < sheet->rowTable.size(); ++j) {
    EXPECT_LT(sheet->rowTable[j]->points[2].offset.y, sheet->rowTable[j - 1]->points[2].offset.y) << j;
  }
  // Settled: the motion died out and never grew back after its peak.
  const auto peakAt = std::max_element(energy.begin(), energy.end());
  ASSERT_GT(*peakAt, 0.0);
  EXPECT_LT(energy.back(), 1e-8 * *peakAt);
  for (auto it = peakAt + 50; it < energy.end(); ++it) {
    // (down to the rounding noise of float offsets)
    EXPECT_LE(*it, *(it - 50) * 1.0001 + 1e-9 * *peakAt) << (it - energy.begin());
  }
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) {
    EXPECT_TRUE(std::isfinite(p.offset.x) && std::isfinite(p.offset.y) && std::isfinite(p.offset.z));
  });
}

TEST_F(CCorvaneDeformStageClothTest, RelaxationKeepsTheRowsOfAHangingSheetInLength) {
  // Without counted neighbours the row ends are held too, so the rows bow and stretch; the
  // relaxation pass pulls them back toward their rest lengths.
  const auto worstStretch = [this](uint32_t flags) {
    auto sheet = HangingSheet(flags);
    float worst = 0.0f;
    for (int step = 0; step < 300; ++step) {
      sheet->Update();
      sheet->ComputeShape();
      for (CCorvaneRow* row : sheet->rowTable) {
        for (int i = 1; i < row->pointCount; ++i) {
          const float rest = std::fabs(row->points[i - 1].radius - row->points[i].radius);
          worst = std::max(worst, std::fabs(Distance(row->points[i - 1], row->points[i]) / rest - 1.0f));
        }
      }
    }
    return worst;
  };
  const float forcesOnly = worstStretch(CCorvaneObject::kGridCloth);
  const float relaxed = worstStretch(CCorvaneObject::kGridCloth | CCorvaneObject::kSecondCloth);
  EXPECT_GT(forcesOnly, 0.005f);
  EXPECT_LT(relaxed, 0.003f);
}

TEST_F(CCorvaneDeformStageClothTest, RelaxationPullsStretchedRowsBackToTheirLengths) {
  auto sheet = Sheet(6, 5, 4.0f);
  ASSERT_NE(sheet, nullptr);
  sheet->ComputeShape();
  // Rest distances between the in-row neighbours of every row.
  std::vector<float> rest;
  for (CCorvaneRow* row : sheet->rowTable) {
    for (int i = 1; i < row->pointCount; ++i) rest.push_back(Distance(row->points[i - 1], row->points[i]));
  }
  // Stretch every row across by a third, then relax.
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) { p.offset.x = p.radius / 3.0f; });
  const auto maxError = [&] {
    sheet->ComputeShape();
    float worst = 0.0f;
    size_t k = 0;
    for (CCorvaneRow* row : sheet->rowTable) {
      for (int i = 1; i < row->pointCount; ++i, ++k) {
        worst = std::max(worst, std::fabs(Distance(row->points[i - 1], row->points[i]) / rest[k] - 1.0f));
      }
    }
    return worst;
  };
  const float before = maxError();
  EXPECT_NEAR(before, 1.0f / 3.0f, 1e-4f);
  for (int step = 0; step < 200; ++step) {
    sheet->ComputeShape();  // the pass reads the row-relative positions of the last shape
    ASSERT_TRUE(m_stage.RelaxCloth(*sheet));
  }
  EXPECT_LT(maxError(), 0.02f);
}

TEST_F(CCorvaneDeformStageClothTest, RestingClothAndZeroGainStayPut) {
  auto sheet = Sheet(4, 5, 2.0f);
  ASSERT_NE(sheet, nullptr);
  sheet->ComputeShape();
  // At rest every strain is 0: relaxation moves nothing.
  const std::vector<CorvaneVec3> zero = Offsets(*sheet);
  ASSERT_TRUE(m_stage.RelaxCloth(*sheet));
  ExpectOffsets(*sheet, zero);
  // Gain 0 and carry 0: the force pass leaves every offset, whatever pushes.
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) {
    p.offset = {0.1f, -0.2f, 0.3f};
    p.clothVelocity = {1.0f, 1.0f, 1.0f};
  });
  EnableDeformer(*sheet, Stage::kWind, 5.0f);
  sheet->morphGain = 0.0f;
  sheet->morphInertia = 0.0f;
  const std::vector<CorvaneVec3> before = Offsets(*sheet);
  ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
  ExpectOffsets(*sheet, before);
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) { EXPECT_EQ(p.clothVelocity.x, 0.0f); });
}

TEST_F(CCorvaneDeformStageClothTest, LockedPointsHoldInTheForcePassOnly) {
  auto sheet = Sheet(4, 5, 2.0f);
  ASSERT_NE(sheet, nullptr);
  sheet->ComputeShape();
  CCorvanePoint& locked = sheet->rowTable[1]->points[2];
  locked.flags |= CCorvanePoint::kLocked;
  locked.offset = {0.0f, 0.5f, 0.0f};
  EnableDeformer(*sheet, Stage::kWind, 1.0f);
  ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
  EXPECT_EQ(locked.offset.y, 0.5f);
  EXPECT_EQ(locked.clothVelocity.y, 0.0f);
  EXPECT_NE(sheet->rowTable[1]->points[1].offset.y, 0.0f);
  // Its neighbours moved away from it: relaxation now moves it too.
  sheet->ComputeShape();
  ASSERT_TRUE(m_stage.RelaxCloth(*sheet));
  EXPECT_NE(locked.offset.y, 0.5f);
}

TEST_F(CCorvaneDeformStageClothTest, OffsetsStayWithinTheLimits) {
  auto sheet = Sheet(4, 5, 1.5f);
  ASSERT_NE(sheet, nullptr);
  sheet->ComputeShape();
  CCorvaneDeformer* storm = EnableDeformer(*sheet, Stage::kWind, 1e9f);
  storm->angles = {300.0f, 100.0f, 0.0f};
  const float forceLimit = 8.0f * sheet->length;
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
    ForEachPoint(*sheet, [&](CCorvaneRow&, CCorvanePoint& p) {
      for (float c : {p.offset.x, p.offset.y, p.offset.z}) {
        ASSERT_TRUE(std::isfinite(c));
        EXPECT_LE(std::fabs(c), forceLimit);
      }
    });
  }
  // A relaxation pass moves each offset by at most the length per component, however strained.
  int k = 0;
  ForEachPoint(*sheet, [&](CCorvaneRow&, CCorvanePoint& p) {
    ++k;
    p.offset = {5.0f * std::sin(1.0f * k), 5.0f * std::cos(2.0f * k), 5.0f * std::sin(3.0f * k)};
  });
  sheet->ComputeShape();
  const std::vector<CorvaneVec3> before = Offsets(*sheet);
  sheet->morphGain = 1e6f;
  ASSERT_TRUE(m_stage.RelaxCloth(*sheet));
  const std::vector<CorvaneVec3> after = Offsets(*sheet);
  bool moved = false;
  for (size_t i = 0; i < after.size(); ++i) {
    for (float c : {after[i].x - before[i].x, after[i].y - before[i].y, after[i].z - before[i].z}) {
      EXPECT_LE(std::fabs(c), sheet->length * 1.0001f) << i;
      moved = moved || c != 0.0f;
    }
  }
  EXPECT_TRUE(moved);
}

TEST_F(CCorvaneDeformStageClothTest, PointAndConeSources) {
  auto sheet = Sheet(3, 5, 2.0f);
  ASSERT_NE(sheet, nullptr);
  sheet->ComputeShape();
  sheet->morphInertia = 0.0f;
  CCorvanePoint& target = sheet->rowTable[1]->points[2];
  const CorvanePose world = sheet->worldPose;
  const auto toWorld = [&](const CorvaneVec3& p) {
    const CorvaneVec3 r = CCorvaneMath::RotateByQuat(world.q, p);
    return CorvaneVec3{r.x + world.t.x, r.y + world.t.y, r.z + world.t.z};
  };

  // A point source exactly on a point: no direction, no NaN; the others are pulled toward it.
  CCorvaneDeformer* source = EnableDeformer(*sheet, Stage::kPointSource, 1.0f);
  source->pose.t = toWorld(target.objectPos);
  source->length = 1.0f;
  source->sharpness = 7.0f;  // clamped in place
  ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
  EXPECT_EQ(source->sharpness, 1.0f);
  EXPECT_FLOAT_EQ(source->invRadius, 1.0f);
  EXPECT_EQ(target.offset.x, 0.0f);
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) {
    EXPECT_TRUE(std::isfinite(p.offset.x) && std::isfinite(p.offset.y) && std::isfinite(p.offset.z));
  });
  const CCorvanePoint& side = sheet->rowTable[1]->points[1];
  EXPECT_LT((side.offset.x) * (side.objectPos.x - target.objectPos.x), 0.0f);

  // A cone pointing away from the sheet reaches nothing behind it; pointing at it, it pushes.
  source->state |= CCorvaneDeformer::kDisabled;
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) { p.offset = {}; });
  sheet->ComputeShape();
  CCorvaneDeformer* cone = EnableDeformer(*sheet, Stage::kConeSource, 1.0f);
  cone->length = 10.0f;
  cone->pose.t = toWorld({target.objectPos.x, target.objectPos.y + 1.0f, target.objectPos.z});
  cone->direction = CCorvaneMath::RotateByQuat(world.q, {0.0f, 1.0f, 0.0f});  // away
  const std::vector<CorvaneVec3> rest = Offsets(*sheet);
  ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
  ExpectOffsets(*sheet, rest);
  cone->direction = CCorvaneMath::RotateByQuat(world.q, {0.0f, -1.0f, 0.0f});  // toward the sheet
  ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
  EXPECT_NEAR(cone->objectDirection.y, -1.0f, 1e-5f);
  EXPECT_GT(target.offset.y, 0.0f);  // drawn toward the apex... along d from point to source

  // A source without a radius reaches nothing and stays finite.
  cone->length = 0.0f;
  ForEachPoint(*sheet, [](CCorvaneRow&, CCorvanePoint& p) {
    p.offset = {};
    p.clothVelocity = {};
  });
  const std::vector<CorvaneVec3> still = Offsets(*sheet);
  ASSERT_TRUE(m_stage.ApplyClothForces(*sheet));
  ExpectOffsets(*sheet, still);
}

TEST_F(CCorvaneDeformStageClothTest, RefusesObjectsThatDoNotFit) {
  // More points than the scratch area holds: nothing is read or written.
  CCorvaneObject big(&m_core);
  for (int j = 0; j < 70; ++j) {
    auto* row = new CCorvaneRow(&m_core);
    row->AllocateRowPoints(1000);
    big.AddRow(row);
  }
  big.RebuildRowTable();
  big.rowTable[3]->points[7].clothVelocity = {1.0f, 2.0f, 3.0f};
  EXPECT_FALSE(m_stage.ApplyClothForces(big));
  EXPECT_FALSE(m_stage.RelaxCloth(big));
  EXPECT_EQ(big.rowTable[3]->points[7].offset.x, 0.0f);

  // Rows of different sizes have no cross-row neighbours to pair.
  auto sheet = Sheet(3, 5, 2.0f);
  ASSERT_NE(sheet, nullptr);
  sheet->rowTable[2]->AllocateRowPoints(3);
  EXPECT_FALSE(m_stage.ApplyClothForces(*sheet));
  EXPECT_FALSE(m_stage.RelaxCloth(*sheet));
}

TEST_F(CCorvaneDeformStageClothTest, StrainOfPairs) {
  CCorvanePoint a, b;
  a.radiusX = 1.0f;
  a.position = {2.0f, 0.0f, 0.0f};
  b.position = {0.0f, 0.0f, 0.0f};
  EXPECT_FLOAT_EQ(Stage::StrainOf(a, b), 3.0f);                // twice the rest length: 4 - 1
  EXPECT_FLOAT_EQ(Stage::StrainOfWithLift(a, b, 1.0f), 1.5f);  // (4 + 1) / (1 + 1) - 1
  CCorvanePoint c = b;                                         // coinciding rest shapes
  EXPECT_EQ(Stage::StrainOf(c, b), 0.0f);
}

}  // namespace

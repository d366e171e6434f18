// CQuads2D: growth by 16 keeping the quads, centres, visibility and the defaults of Clear.
#include "engine3d/overlay2d/CQuads2D.h"

#include <gtest/gtest.h>

namespace {

// Checks how CQuads2D stores quads, with no device involved: capacity grows in steps of 16,
// AddQuad fills in fields on the stored copy, and Clear resets storage and placement alike. QuadAt
// supplies the input, its corners running (x0, y0), (x0, y1), (x1, y1), (x1, y0).
CQuad2D QuadAt(float x0, float y0, float x1, float y1) {
  CQuad2D quad;
  quad.corners[0] = {x0, y0, 0, 0, 255, 255, 255, 255};
  quad.corners[1] = {x0, y1, 0, 1, 255, 255, 255, 255};
  quad.corners[2] = {x1, y1, 1, 1, 255, 255, 255, 255};
  quad.corners[3] = {x1, y0, 1, 0, 255, 255, 255, 255};
  return quad;
}

TEST(CQuads2DTest, TheSeventeenthQuadGrowsTheArrayAndKeepsTheFirstSixteen) {
  CQuads2D list;
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(list.AddQuad(QuadAt(0.01f * i, 0.0f, 0.5f, 0.5f)));
  EXPECT_EQ(list.GetCapacity(), 16u);
  ASSERT_TRUE(list.AddQuad(QuadAt(0.9f, 0.9f, 1.0f, 1.0f)));
  EXPECT_EQ(list.GetCapacity(), 32u);
  ASSERT_EQ(list.GetCount(), 17u);
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(list.GetQuads()[static_cast<std::size_t>(i)].corners[0].x, 0.01f * i) << i;
  EXPECT_FLOAT_EQ(list.GetQuads()[16].corners[0].x, 0.9f);
}

TEST(CQuads2DTest, AddedQuadsAreVisibleWithTheirCentre) {
  CQuads2D list;
  CQuad2D hidden = QuadAt(0.1f, 0.2f, 0.3f, 0.4f);
  // AddQuad overrides this, so a quad can only be hidden by changing the stored one afterwards.
  hidden.visible = 0;
  ASSERT_TRUE(list.AddQuad(hidden));
  const CQuad2D& added = list.GetQuads()[0];
  EXPECT_EQ(added.visible, 1);
  // The centre is the middle of the corners: (0.1 + 0.3) / 2 = 0.2 across and (0.2 + 0.4) / 2 =
  // 0.3 down.
  EXPECT_FLOAT_EQ(added.centreX, 0.2f);
  EXPECT_FLOAT_EQ(added.centreY, 0.3f);
}

TEST(CQuads2DTest, ClearRestoresEveryDefault) {
  CQuads2D list;
  ASSERT_TRUE(list.AddQuad(QuadAt(0, 0, 1, 1)));
  list.SetFactors(400.0f, 300.0f);
  list.SetOrigin(5.0f, 6.0f);
  list.SetEnabled(false);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  // Capacity drops to 0 too, so Clear does more than reset the count.
  EXPECT_EQ(list.GetCapacity(), 0u);
  EXPECT_TRUE(list.IsEnabled());
  EXPECT_FLOAT_EQ(list.GetFactorX(), 799.99f);
  EXPECT_FLOAT_EQ(list.GetFactorY(), 599.99f);
  EXPECT_FLOAT_EQ(list.GetOriginX(), 0.0f);
}

}  // namespace

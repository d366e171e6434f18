// Cutting a quad to the device's screen: wholly off screen, wholly on it, and each edge past it
// with its texture coordinates moved in proportion.
#include "engine3d/overlay2d/ClipQuad2D.h"

#include <gtest/gtest.h>

#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/render/CRenderVirtual.h"

namespace {

// A device that only has a size (800 x 600).
class SizedDevice : public CRenderVirtual {
 public:
  // The drawing calls do nothing, as the tests only need a device that can be created and asked
  // for its size.
  void BeginFrame() override {}
  void Submit() override {}
  void Flush() override {}
  void Finish() override {}
  void Begin2D() override {}
  void End2D() override {}
  void ClearDepth() override {}
  void Present() override {}
  // The state calls report success, and CreateTexture below hands out null, so no texture is ever
  // made here.
  bool SetShadeMode(std::uint8_t) override { return true; }
  bool SetBlendMode(std::uint8_t) override { return true; }
  bool Set2DState(std::uint8_t, std::uint8_t) override { return true; }
  void SetDepthMode(std::uint8_t, std::uint8_t) override {}
  CTexture* CreateTexture() override { return nullptr; }
  bool BindTexture(CTexRAM*) override { return true; }
  bool UploadTexture(CTexRAM*) override { return true; }
  bool PrepareTextureUpload() override { return true; }
  // This limits textures, not the screen. The class sets no screen size itself: 800 x 600 comes
  // from the base class, and the expected values below depend on it.
  int GetMaxTextureWidth() const override { return 256; }
  int GetMaxTextureHeight() const override { return 256; }
  void DrawQuad2D(const CVertex2D*, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void DrawSprite(const CVertex2D*, float, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void RenderQuads2D(const CQuads2D&) override {}
  void RenderBoneMesh(const CBoneMesh&) override {}
  void DrawSortArray(std::uint8_t) override {}
  std::uint32_t SaveScreenshot(int, std::vector<std::uint8_t>&, const ScreenRect*) override { return 0; }
  void DrawLineStrip(const RenderPrimitive&) override {}
  void DrawLines(const RenderPrimitive&) override {}
  void DrawTriangles(const RenderPrimitive&) override {}
};

// Two opposite corners describe the quad: index 0 is left and top, index 1 is right and bottom.
struct Quad {
  CVertex2D corners[2];
};

// Sets u and v on the second corner only; the first relies on CVertex2D starting them at 0, so the
// texture spans 0 to 1 both ways.
Quad Make(float left, float top, float right, float bottom) {
  Quad q;
  q.corners[0].x = left;
  q.corners[0].y = top;
  q.corners[1].x = right;
  q.corners[1].y = bottom;
  q.corners[1].u = 1.0f;
  q.corners[1].v = 1.0f;
  return q;
}

TEST(ClipQuad2DTest, AQuadWhollyOffTheScreenOrNullIsNotDrawn) {
  SizedDevice device;
  // One quad beyond each edge, in the order right, bottom, left, top. Each is a copy, because the
  // clip may write to the corners it is given.
  for (Quad q : {Make(801, 0, 900, 10), Make(0, 601, 10, 700), Make(-50, 0, -1, 10), Make(0, -50, 10, -1)}) {
    EXPECT_FALSE(ClipQuad2D(device, q.corners));
  }
  // Null corners give the same false as a quad off the screen.
  EXPECT_FALSE(ClipQuad2D(device, nullptr));
}

TEST(ClipQuad2DTest, AQuadOnTheScreenIsLeftAlone) {
  SizedDevice device;
  Quad q = Make(10, 20, 110, 220);
  ASSERT_TRUE(ClipQuad2D(device, q.corners));
  EXPECT_FLOAT_EQ(q.corners[0].x, 10);
  EXPECT_FLOAT_EQ(q.corners[1].y, 220);
  EXPECT_FLOAT_EQ(q.corners[0].u, 0);
  EXPECT_FLOAT_EQ(q.corners[1].v, 1);
}

TEST(ClipQuad2DTest, EdgesPastTheScreenMoveOntoItWithTheirTextureInProportion) {
  SizedDevice device;
  // A quarter off the left and a quarter off the bottom.
  Quad q = Make(-25, 525, 75, 625);
  // The quad is 100 wide and 100 high. Cutting 25 off the left moves u from 0 to 25/100 = 0.25,
  // and cutting 25 off the bottom moves v from 1 to 0.75; the right edge at 75 keeps its u.
  ASSERT_TRUE(ClipQuad2D(device, q.corners));
  EXPECT_FLOAT_EQ(q.corners[0].x, 0);
  EXPECT_FLOAT_EQ(q.corners[0].u, 0.25f);
  EXPECT_FLOAT_EQ(q.corners[1].u, 1.0f);
  EXPECT_FLOAT_EQ(q.corners[1].y, 600);
  EXPECT_FLOAT_EQ(q.corners[1].v, 0.75f);
  // Past both sides: the right edge is cut from the already cut left edge.
  Quad wide = Make(-200, 0, 1000, 10);
  // The left cut takes 200 of 1200, so u starts at 1/6. What remains is 1000 wide and spans 5/6 of
  // the texture; cutting 200 of it takes 1/5 of 5/6, leaving the right u at 5/6, the same as
  // 1000/1200.
  ASSERT_TRUE(ClipQuad2D(device, wide.corners));
  EXPECT_FLOAT_EQ(wide.corners[0].u, 200.0f / 1200.0f);
  // Compared with a tolerance because this value goes through both cuts and gathers the rounding
  // of each.
  EXPECT_NEAR(wide.corners[1].u, 1000.0f / 1200.0f, 1e-6f);
  EXPECT_FLOAT_EQ(wide.corners[1].x, 800);
}

}  // namespace

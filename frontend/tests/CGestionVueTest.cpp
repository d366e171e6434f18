// The 2-D view: an untouched view's origin and scale, the corners and colour of an added quad, the
// natural size of a sprite on the virtual screen, offsets and colours by index, viewports taken
// over, and text drawn at once in the view.
#include "frontend/CGestionVue.h"

#include <gtest/gtest.h>

#include "frontend/tests/FrontendTestDoubles.h"
#include "tests/support/RecordingRenderDevice.h"

namespace {

using test_support::RecordingRenderDevice;

// The factors stop a hundredth short of 800 and 600. EXPECT_FLOAT_EQ tolerates only a few rounding
// steps, far less than 0.01 at this size, so a plain 800 would fail.
TEST(CGestionVueTest, AnUntouchedViewCoversEightHundredBySixHundredPixels) {
  CGestionVue view;
  const CQuads2D& quads = view.GetQuads();
  EXPECT_TRUE(quads.IsEnabled());
  EXPECT_EQ(quads.GetOriginX(), 0.0f);
  EXPECT_EQ(quads.GetOriginY(), 0.0f);
  EXPECT_FLOAT_EQ(quads.GetFactorX(), 799.99f);
  EXPECT_FLOAT_EQ(quads.GetFactorY(), 599.99f);
  EXPECT_TRUE(view.Build());
  EXPECT_TRUE(view.Update());
  RecordingRenderDevice device(1024, 768);
  view.Render(device);
  ASSERT_EQ(device.lists.size(), 1u);
  // Compared by address: the device is handed the view's own quad list, not a copy, so the list
  // has to stay alive as long as the device record is read.
  EXPECT_EQ(device.lists[0], &view.GetQuads());
}

TEST(CGestionVueTest, AQuadRunsTopLeftBottomLeftBottomRightTopRightInOneColour) {
  CGestionVue view;
  ASSERT_TRUE(view.AddTexturedRect(nullptr, 0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.25f, 0.5f, 0.75f, 10.0f, 20.0f, 30.0f,
                                   40.0f, 0.01f, 0.02f, 0.5f, 2.0f));
  ASSERT_EQ(view.GetQuads().GetCount(), 1u);
  const CQuad2D& quad = view.GetQuads().GetQuads()[0];
  const float expected[4][4] = {
      {0.1f, 0.2f, 0.0f, 0.25f}, {0.1f, 0.6f, 0.0f, 0.75f}, {0.4f, 0.6f, 0.5f, 0.75f}, {0.4f, 0.2f, 0.5f, 0.25f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(quad.corners[i].x, expected[i][0]);
    EXPECT_FLOAT_EQ(quad.corners[i].y, expected[i][1]);
    EXPECT_FLOAT_EQ(quad.corners[i].u, expected[i][2]);
    EXPECT_FLOAT_EQ(quad.corners[i].v, expected[i][3]);
    EXPECT_EQ(quad.corners[i].red, 10.0f);
    EXPECT_EQ(quad.corners[i].alpha, 40.0f);
  }
  EXPECT_EQ(quad.visible, 1);
  // Derived from the rectangle rather than passed in: 0.1 + 0.3 / 2 = 0.25 across and 0.2 + 0.4 /
  // 2 = 0.4 down.
  EXPECT_FLOAT_EQ(quad.centreX, 0.25f) << "the pivot at the centre";
  EXPECT_FLOAT_EQ(quad.centreY, 0.4f);
  EXPECT_EQ(quad.offsetX, 0.01f);
  // Offset, rotation and scale are kept beside the corners; the corners checked above are still
  // the unrotated, unscaled rectangle.
  EXPECT_EQ(quad.rotation, 0.5f);
  EXPECT_EQ(quad.scale, 2.0f);
}

TEST(CGestionVueTest, AScaledSpriteHasItsNaturalSizeOnTheVirtualScreen) {
  frontend_test::FakeEngineLink engine;
  CSpriteRef sprite;
  // The texture's size turns the texture coordinates into pixels: (0.625 - 0.5) * 256 = 32 across
  // and 0.09375 * 256 = 24 down.
  sprite.texture = NodRef<CTexRAM>::Retain(engine.AddFilledTexture("t", 256, 256));
  sprite.u0 = 0.5f;
  sprite.u1 = 0.625f;  // 32 pixels
  sprite.v0 = 0.0f;
  sprite.v1 = 0.09375f;  // 24 pixels
  CGestionVue view;
  // The place is in virtual pixels and is divided by the virtual screen's size, 400 / 800 and 300
  // / 600, so the quad itself is stored in fractions of the screen.
  ASSERT_TRUE(view.AddSpriteScaled(sprite, 400.0f, 300.0f, 800.0f, 600.0f));
  const CQuad2D& quad = view.GetQuads().GetQuads()[0];
  EXPECT_FLOAT_EQ(quad.corners[0].x, 0.5f);
  EXPECT_FLOAT_EQ(quad.corners[0].y, 0.5f);
  EXPECT_FLOAT_EQ(quad.corners[2].x, 0.5f + 32.0f / 800.0f);
  EXPECT_FLOAT_EQ(quad.corners[2].y, 0.5f + 24.0f / 600.0f);
  EXPECT_EQ(quad.texture, sprite.texture.Get());
  EXPECT_EQ(quad.corners[1].alpha, 255.0f);
  CQuad2D reskinned;
  // The same geometry worked out into a quad that belongs to no view, with a colour of the
  // caller's choice. Its visible flag stays 0, while a quad added through the view has 1.
  FillSpriteQuad(reskinned, sprite, 400.0f, 300.0f, 800.0f, 600.0f, 1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(reskinned.corners[2].x, quad.corners[2].x);
  EXPECT_EQ(reskinned.corners[2].blue, 3.0f);
  EXPECT_EQ(reskinned.visible, 0) << "not added to a list";
}

TEST(CGestionVueTest, OffsetsAndColoursByIndexStopAtTheEnd) {
  CGestionVue view;
  ASSERT_TRUE(view.AddTexturedRect(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, 255, 255, 255, 255, 0, 0, 0, 1));
  // With one quad in the list, index 1 is the first one past the end; both setters must ignore it
  // instead of writing there.
  view.SetSpriteOffset(0.3f, 0.4f, 1);
  view.SetSpriteColour(1, 2, 3, 4, 1);
  // The reference is read again after the calls with index 0. That works because no quad is added
  // in between, so it still names the quad being changed.
  const CQuad2D& quad = view.GetQuads().GetQuads()[0];
  EXPECT_EQ(quad.offsetX, 0.0f) << "index equal to the count changes nothing";
  EXPECT_EQ(quad.corners[0].red, 255.0f);
  view.SetSpriteOffset(0.3f, 0.4f, 0);
  view.SetSpriteColourRGBA({1, 2, 3, 4}, 0);
  EXPECT_EQ(quad.offsetX, 0.3f);
  EXPECT_EQ(quad.offsetY, 0.4f);
  for (const CVertex2D& corner : quad.corners) EXPECT_EQ(corner.green, 2.0f);
}

TEST(CGestionVueTest, AnInheritedViewportIsTheOthersLessOneHundredth) {
  CGestionVue parent;
  parent.GetQuads().SetOrigin(100.0f, 50.0f);
  parent.GetQuads().SetFactors(640.0f, 480.0f);
  CGestionVue child;
  child.InheritViewport(parent);
  EXPECT_EQ(child.GetQuads().GetOriginX(), 100.0f);
  EXPECT_EQ(child.GetQuads().GetOriginY(), 50.0f);
  // Only the factors lose 0.01, 640 becoming 639.99; the origin is taken over exactly.
  EXPECT_FLOAT_EQ(child.GetQuads().GetFactorX(), 639.99f);
  EXPECT_FLOAT_EQ(child.GetQuads().GetFactorY(), 479.99f);
}

TEST(CGestionVueTest, ViewTextStartsAtTheViewOriginOnTheGrid) {
  // The device is twice 800 x 600, so virtual coordinates and glyph sizes double: 100 becomes 200,
  // 60 becomes 120 and an 8 x 12 glyph covers 16 x 24. The view's origin is already in pixels and
  // is added unscaled.
  RecordingRenderDevice device(1600, 1200);
  CGestionVue view;
  view.GetQuads().SetOrigin(10.0f, 20.0f);
  view.DrawViewText(device, nullptr, 100.0f, 60.0f, "A!", 8.0f, 12.0f, 1.5f, 1, 2, 3, 4);
  ASSERT_EQ(device.quads.size(), 2u);
  const auto& a = device.quads[0];
  EXPECT_FLOAT_EQ(a.topLeft.x, 10.0f + 200.0f);
  EXPECT_FLOAT_EQ(a.topLeft.y, 20.0f + 120.0f);
  EXPECT_FLOAT_EQ(a.bottomRight.x - a.topLeft.x, 16.0f);
  EXPECT_FLOAT_EQ(a.bottomRight.y - a.topLeft.y, 24.0f);
  // 'A' is code 65: cell 33, column 1, row 4 of the 8 x 8 grid.
  EXPECT_FLOAT_EQ(a.topLeft.u, 0.125f);
  EXPECT_FLOAT_EQ(a.topLeft.v, 0.5f);
  EXPECT_FLOAT_EQ(a.bottomRight.u, 0.25f);
  EXPECT_EQ(a.alpha, 4);
  // The pen step is 8 * 1.5 = 12 virtual pixels, 24 on this device, counted from the first glyph's
  // left edge at 210.
  EXPECT_FLOAT_EQ(device.quads[1].topLeft.x, 210.0f + 24.0f) << "the pen moves the glyph width times the spacing";
  // The two glyphs above are still recorded; without clearing them the empty list expected below
  // would prove nothing.
  device.ClearRecord();
  device.refuseTexture = true;
  view.DrawViewText(device, nullptr, 0, 0, "A", 8, 8, 1, 255, 255, 255, 255);
  EXPECT_TRUE(device.quads.empty()) << "a texture the device refuses draws nothing";
}

}  // namespace

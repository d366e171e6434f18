// CTexGlide: the Glide size codes and the solid texture.
#include "engine3d/textures/CTexGlide.h"

#include <gtest/gtest.h>

namespace {

// Checks how a texture's size becomes Glide's level, aspect and scale codes, and that the
// solid-texture factory registers what it makes or returns null. Both tests go through filled
// images, so no file is needed, and the second empties the shared registry first.
TEST(CTexGlideTest, SizesGiveTheirGlideCodes) {
  // For 64 x 32 the longer side gives level 6, the 2:1 shape aspect 1 and 256 / 64 scale 4. Taller
  // shapes count down from zero in a byte, so 32 x 128 gives -2, stored as 254.
  const struct {
    std::uint32_t width, height;
    std::uint8_t lod, aspect;
    std::uint32_t scale;
    bool accepted;
  } cases[] = {
      {1, 1, 0, 0, 256, true},      {256, 256, 8, 0, 1, true},    {64, 32, 6, 1, 4, true},
      {32, 128, 7, 254, 2, true},   {16, 128, 7, 253, 2, true},   {128, 8, 7, 127, 2, false},
      {100, 100, 255, 0, 2, false}, {48, 32, 255, 127, 5, false}, {512, 512, 8, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    CTexGlide texture;
    EXPECT_EQ(texture.CreateFilled(0, 1, 2, 3, c.width, c.height, 4), c.accepted);
    // The codes are checked for refused sizes too: 255 and 127 mark a level or aspect that has no
    // code.
    EXPECT_EQ(texture.GetLodCode(), c.lod);
    EXPECT_EQ(texture.GetAspectCode(), c.aspect);
    EXPECT_EQ(texture.GetScale(), c.scale);
    EXPECT_LE(texture.GetWidth(), 256u);
  }
}

TEST(CTexGlideTest, SolidTextureIsRegisteredOrNotMade) {
  CTexRAM::ClearRegistry();
  CTexGlide* solid = CTexGlide::CreateSolidTexture(0, 255, 255, 255, 32, 32, 4);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(CTexRAM::GetAt(0), solid);
  EXPECT_EQ(solid->GetLodCode(), 5);
  // Destroying the texture also takes it out of the registry, so no stale pointer stays behind.
  delete solid;
  EXPECT_EQ(CTexRAM::GetCount(), 0);
  EXPECT_EQ(CTexGlide::CreateSolidTexture(0, 255, 255, 255, 32, 32, 2), nullptr);
  EXPECT_EQ(CTexRAM::LastError(), kErrTexBadArgument);
  EXPECT_EQ(CTexRAM::GetCount(), 0);
}

}  // namespace

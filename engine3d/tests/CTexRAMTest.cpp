// CTexRAM: pixels expanded to 8-bit channels, one-colour images, format conversion, resampling,
// square powers of two, the registry and the video-memory total.
#include "engine3d/textures/CTexRAM.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine3d/tests/TextureTestSupport.h"
#include "tests/support/ImageFiles.h"

namespace {

using texture_test::PickyTexture;
using texture_test::Words;

// Covers the image held in main memory: filling, reading pixels back as 8-bit channels,
// converting, resampling, and the two pieces of shared state, the registry and the byte total.
// Images come from CreateFilled or from a small TGA built in memory, and PixelAt turns their
// packed words into this comparable colour. Textures with a size rule of their own stand in for
// devices that refuse certain sizes. After each fixture test the byte total must be back where it
// started.
struct Argb {
  std::uint8_t a, r, g, b;
  bool operator==(const Argb&) const = default;
};

Argb PixelAt(const CTexRAM& texture, std::uint32_t x, std::uint32_t y) {
  // Starts as all zeros, so a failed read gives a defined colour as well as a test failure.
  Argb c{};
  EXPECT_TRUE(texture.GetPixel(x, y, &c.a, &c.r, &c.g, &c.b)) << x << "," << y;
  return c;
}

// A 24-bit TGA of one row with the given red values (green and blue 0), read into `texture`.
void ReadRow(CTexRAM& texture, std::initializer_list<std::uint8_t> reds) {
  std::vector<std::uint8_t> pixels;
  // TGA stores blue, green, red, so the red value comes last in each triple.
  for (std::uint8_t red : reds) pixels.insert(pixels.end(), {0, 0, red});
  ASSERT_TRUE(texture.ReadTgaData(test_images::Tga(static_cast<std::uint16_t>(reds.size()), 1, 24, true, pixels)));
}

std::vector<std::uint8_t> RedsOf(const CTexRAM& texture) {
  std::vector<std::uint8_t> reds;
  for (std::uint32_t x = 0; x < texture.GetWidth(); ++x) reds.push_back(PixelAt(texture, x, 0).r);
  return reds;
}

class CTexRAMTest : public ::testing::Test {
 protected:
  // The total is shared by all textures, so it is compared with its starting value and not with
  // zero. Teardown runs after the test's local textures are gone, which exposes bytes never
  // counted out.
  void SetUp() override { m_total = CTexRAM::VideoMemoryTotal(); }
  void TearDown() override { EXPECT_EQ(CTexRAM::VideoMemoryTotal(), m_total) << "every image is counted out again"; }

 private:
  std::uint64_t m_total = 0;
};

TEST_F(CTexRAMTest, PixelsExpandToEightBitChannelsPerFormat) {
  CTexRAM texture;
  ASSERT_TRUE(texture.CreateFilled(255, 136, 204, 68, 5, 5, 5));
  // Four bits per channel, alpha on top: 255, 136, 204 and 68 become F, 8, C and 4.
  EXPECT_EQ(Words(texture)[0], 0xF8C4);
  // Each 4-bit value is widened by repeating it, so 8 becomes 0x88 = 136 and the chosen colour
  // comes back exactly.
  EXPECT_EQ(PixelAt(texture, 4, 4), (Argb{255, 136, 204, 68}));
  std::uint8_t a, r, g, b;
  EXPECT_FALSE(texture.GetPixel(5, 0, &a, &r, &g, &b));
  EXPECT_FALSE(texture.GetPixel(0, 5, &a, &r, &g, &b));

  // The same colour through every format: bits kept at each format's width.
  const struct {
    std::uint8_t format;
    Argb expected;
  } cases[] = {
      {1, {0, 136, 200, 64}},   {2, {0, 136, 204, 64}},   {3, {0, 136, 204, 68}},
      {4, {255, 136, 200, 64}}, {6, {255, 136, 204, 68}},
  };
  for (const auto& c : cases) {
    // Filled afresh for each case because a conversion drops bits. With five bits, green 204 is
    // cut to 25 and comes back as 25 * 8 = 200, while six bits keep 204.
    ASSERT_TRUE(texture.CreateFilled(255, 136, 204, 68, 5, 5, 5));
    ASSERT_EQ(texture.ConvertFormat(c.format), 0u);
    EXPECT_EQ(PixelAt(texture, 2, 3), c.expected) << int{c.format};
  }
  CTexRAM empty;
  EXPECT_FALSE(empty.GetPixel(0, 0, &a, &r, &g, &b));
}

TEST_F(CTexRAMTest, CreateFilledFillsOneWordAndCountsItsBytes) {
  const std::uint64_t before = CTexRAM::VideoMemoryTotal();
  {
    CTexRAM texture;
    ASSERT_TRUE(texture.CreateFilled(0, 255, 255, 255, 32, 32, 4));
    EXPECT_EQ(CTexRAM::LastError(), 0u);
    const std::vector<std::uint16_t> words = Words(texture);
    ASSERT_EQ(words.size(), 1024u);
    // White with alpha 0 sets all fifteen colour bits and leaves the top bit clear.
    for (std::uint16_t word : words) ASSERT_EQ(word, 0x7FFF);
    // 32 x 32 pixels at 2 bytes each are 2048 bytes.
    EXPECT_EQ(CTexRAM::VideoMemoryTotal(), before + 2048);
    EXPECT_TRUE(texture.IsLoaded());
    EXPECT_FALSE(texture.IsUploaded());
  }
  EXPECT_EQ(CTexRAM::VideoMemoryTotal(), before);
}

TEST_F(CTexRAMTest, CreateFilledRefusalsKeepNothing) {
  CTexRAM texture;
  EXPECT_FALSE(texture.CreateFilled(0, 1, 2, 3, 8, 8, 2));
  EXPECT_EQ(CTexRAM::LastError(), kErrTexBadArgument);
  EXPECT_EQ(texture.GetByteSize(), 0u);
  EXPECT_EQ(texture.GetWidth(), 0u) << "sizes are stored only on success";

  const std::uint64_t before = CTexRAM::VideoMemoryTotal();
  // The function given to the texture decides which sizes it accepts; this one refuses them all,
  // so the failure comes after the arguments have passed.
  PickyTexture refusing([](std::uint32_t, std::uint32_t) { return false; });
  EXPECT_FALSE(refusing.CreateFilled(0, 1, 2, 3, 8, 8, 4));
  EXPECT_EQ(CTexRAM::LastError(), kErrTexRefused);
  EXPECT_EQ(refusing.GetByteSize(), 0u) << "a refused image is freed, not kept uncounted";
  EXPECT_FALSE(refusing.IsLoaded());
  EXPECT_EQ(CTexRAM::VideoMemoryTotal(), before);
}

TEST_F(CTexRAMTest, ConvertFormatRewritesOrRefuses) {
  CTexRAM texture;
  ReadRow(texture, {10, 200, 255});
  ASSERT_EQ(texture.GetFormat(), 2);
  const std::vector<std::uint16_t> before = Words(texture);
  // An unknown format has to be refused before anything is rewritten, so format and pixels must
  // both be unchanged.
  EXPECT_EQ(texture.ConvertFormat(9), kErrTexBadArgument);
  EXPECT_EQ(texture.GetFormat(), 2);
  EXPECT_EQ(Words(texture), before);

  const std::uint64_t total = CTexRAM::VideoMemoryTotal();
  ASSERT_EQ(texture.ConvertFormat(6), 0u);
  EXPECT_EQ(texture.GetBitsPerPixel(), 32u);
  // Three pixels grow from 2 to 4 bytes each, which adds 6 to the total.
  EXPECT_EQ(CTexRAM::VideoMemoryTotal(), total + 3 * 2) << "the total follows the new size";
  for (std::uint32_t x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(texture, x, 0).a, 0) << x;

  CTexRAM empty;
  EXPECT_EQ(empty.ConvertFormat(3), kErrTexNothingToConvert);
  EXPECT_EQ(CTexRAM::LastError(), kErrTexNothingToConvert);
}

TEST_F(CTexRAMTest, ResampleTakesTheNearestLowerSourcePixel) {
  CTexRAM texture;
  // The reds are multiples of 8, so they survive storage in five bits and can be compared exactly.
  ReadRow(texture, {8, 40, 80, 160});
  ASSERT_TRUE(texture.Resample(2, 1));
  EXPECT_EQ(RedsOf(texture), (std::vector<std::uint8_t>{8, 80}));
  CTexRAM wide;
  ReadRow(wide, {8, 40, 80, 160});
  ASSERT_TRUE(wide.Resample(8, 1));
  // Target x reads source x * 4 / 8 rounded down, giving 0, 0, 1, 1, 2, 2, 3, 3. Halving to two
  // pixels above reads sources 0 and 2.
  EXPECT_EQ(RedsOf(wide), (std::vector<std::uint8_t>{8, 8, 40, 40, 80, 80, 160, 160}));
  EXPECT_FALSE(wide.Resample(0, 1));
  EXPECT_EQ(wide.GetWidth(), 8u);
}

TEST_F(CTexRAMTest, MakeSquarePowerOfTwoAsksTheDeviceFirst) {
  CTexRAM texture;
  ASSERT_TRUE(texture.CreateFilled(0, 1, 2, 3, 100, 50, 4));
  ASSERT_TRUE(texture.MakeSquarePowerOfTwo());
  // The longer side, 100, goes up to the next power of two, and both sides take it.
  EXPECT_EQ(texture.GetWidth(), 128u);
  EXPECT_EQ(texture.GetHeight(), 128u);
  EXPECT_EQ(texture.GetByteSize(), 128u * 128u * 2u);

  PickyTexture square([](std::uint32_t w, std::uint32_t h) { return w == h; });
  ASSERT_TRUE(square.CreateFilled(0, 1, 2, 3, 64, 64, 4));
  ASSERT_TRUE(square.MakeSquarePowerOfTwo());
  EXPECT_EQ(square.GetWidth(), 64u);

  // A 20 x 20 image would have to become 32 x 32, which this rule refuses, so the call fails and
  // the old pixels stay.
  PickyTexture small([](std::uint32_t w, std::uint32_t) { return w < 32; });
  ASSERT_TRUE(small.CreateFilled(0, 1, 2, 3, 20, 20, 4));
  EXPECT_FALSE(small.MakeSquarePowerOfTwo());
  EXPECT_EQ(small.GetWidth(), 20u) << "a refused size leaves the image as it was";
}

TEST_F(CTexRAMTest, ReaderThatResamplesCountsOnlyTheFinalImage) {
  const std::uint64_t before = CTexRAM::VideoMemoryTotal();
  {
    PickyTexture square([](std::uint32_t w, std::uint32_t h) { return w == h; });
    const std::vector<std::uint8_t> pixels(3 * 2 * 3, 0x40);
    ASSERT_TRUE(square.ReadTgaData(test_images::Tga(3, 2, 24, false, pixels)));
    EXPECT_EQ(square.GetWidth(), 4u);
    // The 3 x 2 image is not square and is resampled to 4 x 4. Only those 32 bytes may be counted,
    // without the 12 of the image it replaced.
    EXPECT_EQ(CTexRAM::VideoMemoryTotal(), before + 4 * 4 * 2);
  }
  EXPECT_EQ(CTexRAM::VideoMemoryTotal(), before) << "no texture left, no bytes counted";
}

TEST_F(CTexRAMTest, RegistryKeysByIdAndGoesWithTheTexture) {
  CTexRAM::ClearRegistry();
  auto first = std::make_unique<CTexRAM>();
  auto second = std::make_unique<CTexRAM>();
  // An id of its own serves as the key; first has none and is given an automatic key when
  // registered.
  second->SetId(7);
  CTexRAM duplicate;
  duplicate.SetId(7);
  EXPECT_TRUE(CTexRAM::Register(second.get()));
  EXPECT_TRUE(CTexRAM::Register(first.get()));
  // Key 7 is already taken, so the newcomer is refused and the earlier entry stays.
  EXPECT_FALSE(CTexRAM::Register(&duplicate));
  ASSERT_EQ(CTexRAM::GetCount(), 2);
  EXPECT_EQ(CTexRAM::GetAt(0), first.get()) << "automatic keys come first";
  EXPECT_EQ(CTexRAM::GetAt(1), second.get());
  EXPECT_EQ(CTexRAM::GetAt(2), nullptr);
  first.reset();
  EXPECT_EQ(CTexRAM::GetCount(), 1);
  // Clearing forgets the entries without deleting the textures: second still belongs to its
  // unique_ptr, which frees it at the end of the test.
  CTexRAM::ClearRegistry();
  EXPECT_EQ(CTexRAM::GetCount(), 0);
}

}  // namespace

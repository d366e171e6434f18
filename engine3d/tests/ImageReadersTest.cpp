// The TGA, PCX and BMP readers: the 16-bit pixels each layout gives, the files they refuse with
// their codes, and the reader order of a texture found by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine3d/tests/TextureTestSupport.h"
#include "engine3d/textures/CTexRAM.h"
#include "tests/support/ImageFiles.h"

namespace {

using texture_test::Words;
using Bytes = std::vector<std::uint8_t>;
using Reader = bool (CTexRAM::*)(std::span<const std::uint8_t>);

// Two pixels per row, two rows: A B / C D in the file's order, as blue, green, red (alpha).
const Bytes kRows24 = {0xFF, 0, 0, /**/ 0, 0xFF, 0, /**/ 0, 0, 0xFF, /**/ 0x10, 0x20, 0x30};
const Bytes kRows32 = {0xFF, 0, 0, 0xFF, /**/ 0, 0xFF, 0, 0x80, /**/ 0, 0, 0xFF, 0, /**/ 0x10, 0x20, 0x30, 0xFF};
// The same colours as the readers encode them.
constexpr std::uint16_t kA565 = 0x001F, kB565 = 0x07E0, kC565 = 0xF800, kD565 = 0x3102;
// Alpha takes the top four bits, then red, green and blue, each cut to its high half. The last
// pixel has blue 0x10, green 0x20, red 0x30 and alpha 0xFF, which gives 0xF321.
constexpr std::uint16_t kA4444 = 0xF00F, kB4444 = 0x80F0, kC4444 = 0x0F00, kD4444 = 0xF321;
// Three pixels per row (odd width, rows padded to 12 bytes): blue, green, red, then black.
const Bytes kBmpRows = {0xFF, 0, 0, /**/ 0,    0xFF, 0,    /**/ 0,    0,    0xFF,  //
                        0,    0, 0, /**/ 0xFF, 0xFF, 0xFF, /**/ 0x08, 0x10, 0x18};
// Five bits per channel with the top bit clear. The dark pixel has red 0x18, green 0x10 and blue
// 0x08; shifted right by three they are 3, 2 and 1, and 3 << 10 | 2 << 5 | 1 is 0x0C41.
constexpr std::uint16_t kBlue555 = 0x001F, kGreen555 = 0x03E0, kRed555 = 0x7C00, kWhite555 = 0x7FFF, kDark555 = 0x0C41,
                        kBlack555 = 0x0000;

Bytes PcxPalette() {
  Bytes palette(768, 0);
  palette[7 * 3] = 255;      // entry 7 red
  palette[9 * 3 + 2] = 255;  // entry 9 blue
  return palette;
}

TEST(ImageReadersTest, EachLayoutGivesItsSixteenBitPixels) {
  // A byte of 0xC0 or more is a run: its low six bits are the count and the next byte is the
  // value. 0xC3 7 gives three 7s, 0xC0 5 gives none but still uses up its value byte, and 9 stands
  // for itself, which makes the four pixels of a 2 x 2 image.
  const Bytes pcxData = {0xC3, 7, 0xC0, 5, 9};  // 7 7 7, a run of none, 9
  const struct {
    const char* name;
    Reader read;
    Bytes file;
    std::uint32_t width, height;
    // The format goes with the pixel layout: the 565 cases expect 2, the 555 cases 4 and the 4444
    // cases 5.
    std::uint8_t format;
    // In the order the texture holds them, top row first: a bottom-first file has its two rows
    // swapped, so C D comes before A B.
    std::vector<std::uint16_t> pixels;
  } cases[] = {
      {"TGA 24 bottom first",
       &CTexRAM::ReadTgaData,
       test_images::Tga(2, 2, 24, false, kRows24),
       2,
       2,
       2,
       {kC565, kD565, kA565, kB565}},
      {"TGA 24 top first",
       &CTexRAM::ReadTgaData,
       test_images::Tga(2, 2, 24, true, kRows24),
       2,
       2,
       2,
       {kA565, kB565, kC565, kD565}},
      {"TGA 32 bottom first",
       &CTexRAM::ReadTgaData,
       test_images::Tga(2, 2, 32, false, kRows32),
       2,
       2,
       5,
       {kC4444, kD4444, kA4444, kB4444}},
      {"TGA 32 top first",
       &CTexRAM::ReadTgaData,
       test_images::Tga(2, 2, 32, true, kRows32),
       2,
       2,
       5,
       {kA4444, kB4444, kC4444, kD4444}},
      {"TGA with an identification field",
       &CTexRAM::ReadTgaData,
       test_images::Tga(2, 2, 24, true, kRows24, 2, "made by a test"),
       2,
       2,
       2,
       {kA565, kB565, kC565, kD565}},
      {"BMP 24 odd width bottom first",
       &CTexRAM::ReadBmpData,
       test_images::Bmp(3, 2, kBmpRows),
       3,
       2,
       4,
       {kBlack555, kWhite555, kDark555, kBlue555, kGreen555, kRed555}},
      {"BMP 24 top down",
       &CTexRAM::ReadBmpData,
       test_images::Bmp(3, -2, kBmpRows),
       3,
       2,
       4,
       {kBlue555, kGreen555, kRed555, kBlack555, kWhite555, kDark555}},
      {"PCX 8",
       &CTexRAM::ReadPcxData,
       test_images::Pcx(2, 2, pcxData, PcxPalette()),
       2,
       2,
       4,
       {kRed555, kRed555, kRed555, kBlue555}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTexRAM texture;
    ASSERT_TRUE((texture.*c.read)(c.file)) << std::hex << CTexRAM::LastError();
    EXPECT_EQ(texture.GetWidth(), c.width);
    EXPECT_EQ(texture.GetHeight(), c.height);
    EXPECT_EQ(texture.GetFormat(), c.format);
    EXPECT_EQ(texture.GetBitsPerPixel(), 16u);
    EXPECT_TRUE(texture.IsLoaded());
    EXPECT_EQ(Words(texture), c.pixels);
  }
}

TEST(ImageReadersTest, BadFilesFailWithTheirCodesAndKeepNothing) {
  Bytes big = test_images::Tga(2, 2, 24, true, kRows24);
  // Header bytes 12 to 15 are the width and height, low byte first. The pixel count 4,294,836,225
  // still fits in 32 unsigned bits, but the size at two bytes a pixel does not and would wrap.
  big[12] = big[13] = big[14] = big[15] = 0xFF;  // 65535 x 65535
  Bytes bmpPastEnd = test_images::Bmp(3, 2, kBmpRows);
  bmpPastEnd[10] = 0x00;
  bmpPastEnd[11] = 0x10;  // pixel offset 4096
  Bytes bmpShort = test_images::Bmp(3, 2, kBmpRows);
  // Each row is 9 bytes of pixels and 3 of padding. Dropping 4 bytes takes the padding and one
  // byte of the last pixel; dropping 3 would leave every pixel whole.
  bmpShort.resize(bmpShort.size() - 4);
  Bytes bmpRle = test_images::Bmp(3, 2, kBmpRows);
  bmpRle[30] = 1;
  Bytes notBmp = test_images::Bmp(3, 2, kBmpRows);
  notBmp[0] = 'X';
  // 0xC4 7 is a run of four, exactly a 2 x 2 image, so the next file has complete pixels and fails
  // only for its palette, which is one byte short of 768.
  const Bytes pcxData = {0xC4, 7};
  Bytes pcxNoPalette = test_images::Pcx(2, 2, pcxData, Bytes(767, 0));
  Bytes pcxFourBit = test_images::Pcx(2, 2, pcxData, PcxPalette());
  pcxFourBit[3] = 4;
  Bytes pcxHuge = test_images::Pcx(2, 2, pcxData, PcxPalette());
  // Bytes 8 to 11 are the last column and row, counted from zero, so 0xFFFF means 65536 of each.
  // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would pass for an empty image.
  pcxHuge[8] = pcxHuge[9] = pcxHuge[10] = pcxHuge[11] = 0xFF;
  const struct {
    const char* name;
    Reader read;
    Bytes file;
    // The shortest files sit one byte under a header: 18 bytes for a TGA, 14 for the BMP file
    // header and 128 for a PCX. Those are bad arguments; a header with too little behind it gives
    // the short-data code.
    std::uint32_t code;
  } cases[] = {
      {"TGA of 17 bytes", &CTexRAM::ReadTgaData, Bytes(17, 0), kErrTexBadArgument},
      {"TGA 65535 x 65535", &CTexRAM::ReadTgaData, big, kErrTexBadArgument},
      {"TGA cut in its pixels", &CTexRAM::ReadTgaData, test_images::Tga(2, 2, 24, true, Bytes(11, 0)),
       kErrTexShortData},
      {"TGA of 8 bits", &CTexRAM::ReadTgaData, test_images::Tga(2, 2, 8, true, Bytes(4, 0)), kErrTexUnsupported},
      {"TGA run-length", &CTexRAM::ReadTgaData, test_images::Tga(2, 2, 24, true, kRows24, 10), kErrTexUnsupported},
      {"TGA colour-mapped", &CTexRAM::ReadTgaData, test_images::Tga(2, 2, 8, true, Bytes(4, 0), 1), kErrTexUnsupported},
      {"TGA without pixels", &CTexRAM::ReadTgaData, test_images::Tga(0, 2, 24, true, {}), kErrTexNothingToConvert},
      {"BMP of 13 bytes", &CTexRAM::ReadBmpData, Bytes(13, 'B'), kErrTexBadArgument},
      {"not a BMP", &CTexRAM::ReadBmpData, notBmp, kErrTexShortData},
      {"BMP offset past the end", &CTexRAM::ReadBmpData, bmpPastEnd, kErrTexShortData},
      {"BMP cut in its last row", &CTexRAM::ReadBmpData, bmpShort, kErrTexShortData},
      {"BMP of 8 bits", &CTexRAM::ReadBmpData, test_images::Bmp(3, 2, kBmpRows, 8), kErrTexUnsupported},
      {"BMP compressed", &CTexRAM::ReadBmpData, bmpRle, kErrTexUnsupported},
      {"BMP negative width", &CTexRAM::ReadBmpData, test_images::Bmp(-3, 2, {}), kErrTexBadArgument},
      {"PCX of 127 bytes", &CTexRAM::ReadPcxData, Bytes(127, 0), kErrTexBadArgument},
      {"PCX cut before its palette", &CTexRAM::ReadPcxData, pcxNoPalette, kErrTexShortData},
      {"PCX cut in its data", &CTexRAM::ReadPcxData, test_images::Pcx(4, 4, pcxData, {}), kErrTexShortData},
      {"PCX of 4 bits", &CTexRAM::ReadPcxData, pcxFourBit, kErrTexUnsupported},
      {"PCX 65536 x 65536", &CTexRAM::ReadPcxData, pcxHuge, kErrTexBadArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTexRAM texture;
    EXPECT_FALSE((texture.*c.read)(c.file));
    // LastError belongs to the class, not to a texture, so it is read before the next case calls a
    // reader.
    EXPECT_EQ(CTexRAM::LastError(), c.code) << std::hex << CTexRAM::LastError();
    EXPECT_FALSE(texture.IsLoaded());
    EXPECT_EQ(texture.GetByteSize(), 0u);
  }
}

TEST(ImageReadersTest, PcxRunsNeverWritePastTheImage) {
  // A run of 60 for a 2 x 2 image fills it and stops; the palette follows the bytes used.
  const Bytes data = {0xFC, 9};
  CTexRAM texture;
  ASSERT_TRUE(texture.ReadPcxData(test_images::Pcx(2, 2, data, PcxPalette())));
  // 0xFC carries 60 in its low six bits, of which only four pixels are kept. Blue also shows that
  // the palette was found after the two data bytes, as entry 9 is blue.
  EXPECT_EQ(Words(texture), (std::vector<std::uint16_t>(4, kBlue555)));
}

class TextureByNameTest : public texture_test::DataTreeFixture {};

TEST_F(TextureByNameTest, ReadersTryBmpThenTgaThenPcxWhateverTheCase) {
  WriteImage("sail.tga", test_images::Tga(2, 2, 24, true, kRows24));
  CTexRAM texture;
  ASSERT_EQ(texture.CreateFromName("sail"), 0);
  EXPECT_EQ(texture.GetFilePath(), "data/texture/sail.tga");
  EXPECT_EQ(texture.GetFormat(), 2) << "the missing .BMP failed, the .TGA was read";
  EXPECT_EQ(texture.GetName(), "sail");
  EXPECT_EQ(CTexRAM::GetCount(), 1);
  EXPECT_EQ(CTexRAM::GetAt(0), &texture);

  WriteImage("flag.TGA", test_images::Tga(2, 2, 24, true, kRows24));
  // The BMP is 3 wide and the TGA 2, so the width alone tells which reader ran.
  WriteImage("flag.bmp", test_images::Bmp(3, 2, kBmpRows));
  CTexRAM both;
  ASSERT_EQ(both.CreateFromName("flag"), 0);
  EXPECT_EQ(both.GetWidth(), 3u) << "the BMP comes first";

  // Twenty zero bytes are more than the 13 refused above for their length, but they lack the BMP
  // signature, so the reader refuses the file for its contents.
  WriteImage("broken.bmp", Bytes(20, 0));
  WriteImage("broken.pcx", test_images::Pcx(2, 2, Bytes{0xC4, 7}, PcxPalette()));
  CTexRAM fallback;
  ASSERT_EQ(fallback.CreateFromName("broken"), 0) << "a bad BMP falls through to the next reader";
  EXPECT_EQ(Words(fallback), (std::vector<std::uint16_t>(4, kRed555)));

  CTexRAM missing;
  EXPECT_EQ(missing.CreateFromName("nothing"), 1);
  EXPECT_EQ(missing.CreateFromName(nullptr), 1);
}

}  // namespace

// The screenshot writers: header fields and sizes, row padding, the caller's pixels untouched.
#include "engine3d/textures/ScreenshotWriters.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/bytes/ByteReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call starts a new reader at the front of the file, so checks can read offsets in whatever
// order they like.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  platform::ByteReader r(b);
  r.Skip(at);
  return r.U32();
}

// Bytes run 1, 2, 3 and so on, so a swapped or shifted byte shows up. The tests ask for at most 30
// bytes, so no pixel byte is 0 and padding stands out.
Bytes Counting(std::size_t size) {
  Bytes pixels(size);
  std::iota(pixels.begin(), pixels.end(), std::uint8_t{1});
  return pixels;
}

TEST(ScreenshotWritersTest, BmpOfAFullScreenHasItsSizesInTheHeader) {
  const Bytes pixels(640 * 480 * 3, 0x55);
  const Bytes copy = pixels;
  Bytes file;
  WriteScreenshotBMP(file, pixels, 640, 480, 3);
  // A row is 640 * 3 = 1920 bytes, already a multiple of 4, so nothing is padded: 54 + 1920 * 480
  // = 921654.
  EXPECT_EQ(file.size(), 921654u);
  EXPECT_EQ(U32At(file, 2), 921654u);
  EXPECT_EQ(U32At(file, 10), 54u);
  EXPECT_EQ(U32At(file, 18), 640u);
  EXPECT_EQ(U32At(file, 22), 480u);
  EXPECT_EQ(U32At(file, 34), 921600u);
  EXPECT_EQ(pixels, copy);
}

TEST(ScreenshotWritersTest, BmpRowsArePaddedAndStoredBottomFirst) {
  const Bytes pixels = Counting(5 * 2 * 3);
  const Bytes copy = pixels;
  Bytes file;
  WriteScreenshotBMP(file, pixels, 5, 2, 3);
  // Five pixels take 15 bytes and are padded to 16, which makes 54 + 32 = 86 bytes.
  ASSERT_EQ(file.size(), 54u + 16u * 2u);
  EXPECT_EQ(U32At(file, 34), 32u) << "rowSize 16";
  // The stored first row is the picture's bottom row, then one zero byte of padding.
  EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 69), Bytes(pixels.begin() + 15, pixels.end()));
  EXPECT_EQ(file[69], 0);
  // The second stored row starts at 54 + 16 = 70 and holds the picture's top row.
  EXPECT_EQ(Bytes(file.begin() + 70, file.begin() + 85), Bytes(pixels.begin(), pixels.begin() + 15));
  EXPECT_EQ(pixels, copy) << "the caller's pixels are unchanged";
}

TEST(ScreenshotWritersTest, TgaHeaderAndPixelsFollowTheLayout) {
  const Bytes pixels = Counting(4 * 2 * 3);
  Bytes file;
  WriteScreenshotTGA(file, pixels, 4, 2, 3);
  // No row padding here: 18 + 4 * 2 * 3 = 42.
  ASSERT_EQ(file.size(), 42u);
  const Bytes header(file.begin(), file.begin() + 18);
  EXPECT_EQ(header, (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 4, 0, 2, 0, 24, 0x20}));
  EXPECT_EQ(Bytes(file.begin() + 18, file.end()), pixels);
}

// The fourth byte of each pixel, 0xAA, must be dropped; if it reached the output, the two files
// would differ.
TEST(ScreenshotWritersTest, FourBytePixelsGiveTheSameFiles) {
  const Bytes three = Counting(3 * 3 * 3);
  Bytes four;
  for (std::size_t i = 0; i < three.size(); i += 3)
    four.insert(four.end(), {three[i], three[i + 1], three[i + 2], 0xAA});
  for (auto write : {&WriteScreenshotBMP}) {
    Bytes a, b;
    write(a, three, 3, 3, 3);
    write(b, four, 3, 3, 4);
    EXPECT_EQ(a, b);
  }
  Bytes a, b;
  WriteScreenshotTGA(a, three, 3, 3, 3);
  WriteScreenshotTGA(b, four, 3, 3, 4);
  EXPECT_EQ(a, b);
}

}  // namespace

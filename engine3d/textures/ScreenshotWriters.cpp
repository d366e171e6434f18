// Screenshot writers: the TGA and BMP layouts, field by field.
#include "engine3d/textures/ScreenshotWriters.h"

#include "platform/bytes/ByteWriter.h"

namespace {

constexpr std::uint8_t kTgaTrueColour = 2;
constexpr std::uint8_t kTgaTopFirst = 0x20;
constexpr std::uint32_t kBmpHeadersSize = 54;
constexpr std::uint32_t kBmpInfoSize = 40;
constexpr std::uint8_t kBitsPerPixel = 24;

// The blue, green, red bytes of one row.
void WriteRow(platform::ByteWriter& out, const std::uint8_t* row, std::uint32_t width, int bytesPerPixel) {
  for (std::uint32_t x = 0; x < width; ++x)
    out.Bytes({row + std::size_t{x} * static_cast<std::size_t>(bytesPerPixel), 3});
}

}  // namespace

void WriteScreenshotTGA(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> pixels, std::uint16_t width,
                        std::uint16_t height, int bytesPerPixel) {
  platform::ByteWriter w(out);
  w.U8(0);  // no identification field
  w.U8(0);  // no colour map
  w.U8(kTgaTrueColour);
  w.U16(0);
  w.U16(0);
  w.U8(0);
  w.U16(0);       // x origin
  w.U16(height);  // y origin
  w.U16(width);
  w.U16(height);
  w.U8(kBitsPerPixel);
  w.U8(kTgaTopFirst);
  const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(bytesPerPixel);
  for (std::uint16_t y = 0; y < height; ++y) WriteRow(w, pixels.data() + y * rowBytes, width, bytesPerPixel);
}

void WriteScreenshotBMP(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> pixels, std::uint32_t width,
                        std::uint32_t height, int bytesPerPixel) {
  const std::uint32_t rowSize = (3 * width + 3) & ~3u;
  const std::uint32_t imageSize = rowSize * height;
  platform::ByteWriter w(out);
  w.U8('B');
  w.U8('M');
  w.U32(kBmpHeadersSize + imageSize);
  w.U32(0);
  w.U32(kBmpHeadersSize);
  w.U32(kBmpInfoSize);
  w.U32(width);
  w.U32(height);
  w.U16(1);  // planes
  w.U16(kBitsPerPixel);
  w.U32(0);  // no compression
  w.U32(imageSize);
  w.Zeros(16);  // resolutions and colour counts
  const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(bytesPerPixel);
  // Rows bottom first, read in place: the caller's buffer is never turned over.
  for (std::uint32_t y = height; y-- > 0;) {
    WriteRow(w, pixels.data() + y * rowBytes, width, bytesPerPixel);
    w.Zeros(rowSize - 3 * width);
  }
}

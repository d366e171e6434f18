// BMP decoding: header checks, then the padded rows converted to top first.
#include <cstdlib>
#include <new>

#include "engine3d/textures/TextureResultCodes.h"
#include "engine3d/textures/detail/ImageDecoders.h"
#include "engine3d/textures/detail/PixelCodec.h"

namespace texture_detail {
namespace {

// Turns an uncompressed 24-bit BMP held in memory into 16-bit pixels with the top row first. The
// header fields are checked before any pixel is touched, then each row is found through its stored
// position and each pixel goes through EncodePixel. The result is built in a local image and moved
// to the caller at the end, so a failure leaves the caller's image as it was.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kHeadersSize = 54;  // file header and 40-byte information header

std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
  // The top byte is widened to unsigned first, since a value of 128 or more shifted by 24 would
  // overflow a signed int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

}  // namespace

std::uint32_t DecodeBmp(std::span<const std::uint8_t> file, DecodedImage& out) {
  if (file.size() < kFileHeaderSize) return kErrTexBadArgument;
  if (file[0] != 'B' || file[1] != 'M' || file.size() < kHeadersSize) return kErrTexShortData;
  const std::uint32_t offset = U32At(file, 10);
  const auto width = static_cast<std::int32_t>(U32At(file, 18));
  const auto storedHeight = static_cast<std::int32_t>(U32At(file, 22));
  const int bitsPerPixel = file[28] | (file[29] << 8);
  // Compressed or palette images would be read as garbage pixels: refused.
  if (bitsPerPixel != 24 || U32At(file, 30) != 0) return kErrTexUnsupported;
  // Widened to 64 bits before taking the absolute value, as the lowest 32-bit height has no
  // positive counterpart in 32 bits.
  const std::int64_t height = std::llabs(std::int64_t{storedHeight});
  if (width < 0 || width > static_cast<std::int64_t>(kMaxImageSide) || height > kMaxImageSide) {
    return kErrTexBadArgument;
  }
  // Must come before the size sum below, where height - 1 would wrap for a zero height.
  if (width == 0 || height == 0) return kErrTexNothingToConvert;
  // Rounds up to a multiple of 4: a width of 5 gives 15 pixel bytes and a row of 16, so two such
  // rows need 16 + 15 = 31 bytes.
  const std::size_t rowSize = (std::size_t{3} * static_cast<std::uint32_t>(width) + 3) & ~std::size_t{3};
  // The last row's padding may be missing; its pixels may not.
  const std::size_t needed =
      rowSize * static_cast<std::size_t>(height - 1) + std::size_t{3} * static_cast<std::uint32_t>(width);
  // The offset is compared first so that the unsigned subtraction cannot wrap.
  if (offset > file.size() || file.size() - offset < needed) return kErrTexShortData;

  DecodedImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kFormatArgb1555, {}};
  try {
    image.pixels.resize(std::size_t{image.width} * image.height * 2);
  } catch (const std::bad_alloc&) {
    return kErrTexNoMemory;
  }
  const bool topFirst = storedHeight < 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // With 4 rows stored bottom first, output row 0 comes from stored row 3.
    const std::uint32_t stored = topFirst ? y : image.height - 1 - y;
    const std::uint8_t* row = file.data() + offset + stored * rowSize;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = row + x * 3;
      EncodePixel(kFormatArgb1555, {0, p[2], p[1], p[0]}, image.pixels.data() + (std::size_t{y} * image.width + x) * 2);
    }
  }
  out = std::move(image);
  return 0;
}

}  // namespace texture_detail

// TGA decoding: header checks, then every row converted from the stored row order to top first.
#include <new>

#include "engine3d/textures/TextureResultCodes.h"
#include "engine3d/textures/detail/ImageDecoders.h"
#include "engine3d/textures/detail/PixelCodec.h"

namespace texture_detail {
namespace {

// Turns an uncompressed true-colour TGA held in memory into 16-bit pixels with the top row first.
// The header gives the size, the depth and how much to skip before the pixels, and the whole pixel
// area is checked against the file size before it is read. Each pixel then passes from SourcePixel
// to EncodePixel as 8-bit channels. The finished image is moved to the caller as the last step.
constexpr std::size_t kHeaderSize = 18;
constexpr std::uint8_t kTrueColour = 2;
constexpr std::uint8_t kTopFirst = 0x20;

std::uint16_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The default case stands for 4 bytes, since DecodeTga has refused other depths by then. The alpha
// given for 2 and 3 bytes is dropped later, as those depths are encoded without alpha.
Channels SourcePixel(int bytesPerPixel, const std::uint8_t* p) {
  switch (bytesPerPixel) {
    case 2: return DecodeRgb555Word(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    case 3: return {255, p[2], p[1], p[0]};
    default: return {p[3], p[2], p[1], p[0]};
  }
}

}  // namespace

std::uint32_t DecodeTga(std::span<const std::uint8_t> file, DecodedImage& out) {
  if (file.size() < kHeaderSize) return kErrTexBadArgument;
  const std::uint8_t idLength = file[0];
  const std::uint8_t colourMapType = file[1];
  // Colour-mapped and run-length images would be read as garbage pixels: refused.
  if (file[2] != kTrueColour) return kErrTexUnsupported;
  // Entry count times bits per entry, rounded up to whole bytes: 256 entries of 24 bits take 768
  // bytes.
  const std::uint64_t mapBytes = colourMapType != 0 ? (std::uint64_t{U16At(file, 5)} * file[7] + 7) / 8 : 0;
  const std::uint32_t width = U16At(file, 12);
  const std::uint32_t height = U16At(file, 14);
  if (width > kMaxImageSide || height > kMaxImageSide) return kErrTexBadArgument;
  const int depth = file[16];
  const int bytesPerPixel = depth / 8;
  const std::uint64_t start = kHeaderSize + idLength + mapBytes;
  // Computed in 64 bits so that the product cannot wrap and slip past the size check.
  const std::uint64_t needed = std::uint64_t{width} * height * static_cast<std::uint64_t>(bytesPerPixel);
  // This comes before the depth check, so a file that is too short reports short data even when
  // its depth is not supported either.
  if (start > file.size() || file.size() - start < needed) return kErrTexShortData;
  // Compares the depth itself because the division above rounds down: 17 bits would otherwise pass
  // as 2 bytes.
  if (depth != 16 && depth != 24 && depth != 32) return kErrTexUnsupported;
  if (width == 0 || height == 0) return kErrTexNothingToConvert;

  DecodedImage image{width, height, depth == 32 ? kFormatArgb4444 : kFormatRgb565, {}};
  try {
    image.pixels.resize(std::size_t{width} * height * 2);
  } catch (const std::bad_alloc&) {
    return kErrTexNoMemory;
  }
  const bool topFirst = (file[17] & kTopFirst) != 0;
  const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(bytesPerPixel);
  for (std::uint32_t y = 0; y < height; ++y) {
    // With 4 rows stored bottom first, output row 0 is read from stored row 3.
    const std::uint32_t stored = topFirst ? y : height - 1 - y;
    const std::uint8_t* row = file.data() + start + stored * rowBytes;
    for (std::uint32_t x = 0; x < width; ++x) {
      // A 16-bit source has 5 bits of green and the target 6: a full 31 becomes 248 as a channel
      // and then 62, not 63.
      EncodePixel(image.format, SourcePixel(bytesPerPixel, row + x * bytesPerPixel),
                  image.pixels.data() + (std::size_t{y} * width + x) * 2);
    }
  }
  out = std::move(image);
  return 0;
}

}  // namespace texture_detail

// PCX decoding: run-length data into palette indices, then the palette applied.
#include <algorithm>
#include <new>

#include "engine3d/textures/TextureResultCodes.h"
#include "engine3d/textures/detail/ImageDecoders.h"
#include "engine3d/textures/detail/PixelCodec.h"

namespace texture_detail {
namespace {

// Turns an 8-bit, single-plane PCX held in memory into 16-bit pixels. DecodeRuns first expands the
// packed data into one palette index per pixel and moves the read position along. The palette is
// then looked for where the runs ended, not counted back from the end of the file, so the runs
// must be decoded first. The caller's image is replaced only after everything has succeeded.
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kBitsPerPixelAt = 3;
constexpr std::size_t kPlanesAt = 65;
constexpr std::uint8_t kRunMarker = 0xC0;
constexpr std::size_t kPaletteBytes = 768;

// Decodes runs from `pos` until `indices` is full; false when the data ends first. `pos` ends
// just past the data used.
bool DecodeRuns(std::span<const std::uint8_t> file, std::size_t& pos, std::vector<std::uint8_t>& indices) {
  std::size_t produced = 0;
  while (produced < indices.size()) {
    if (pos >= file.size()) return false;
    const std::uint8_t code = file[pos++];
    std::size_t count = 1;
    std::uint8_t index = code;
    // The bytes C5 07 give five pixels of index 7, while a lone 07 gives one. An index of C0 or
    // more has to be written as a run, such as C1 C8 for one pixel of C8. A run of length zero
    // uses up two bytes and adds nothing.
    if (code >= kRunMarker) {
      if (pos >= file.size()) return false;
      count = code - kRunMarker;
      index = file[pos++];
    }
    const std::size_t room = indices.size() - produced;
    // A run reaching past the last pixel is cut, which keeps the fill inside the buffer.
    if (count > room) count = room;
    std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(produced), count, index);
    produced += count;
  }
  return true;
}

}  // namespace

std::uint32_t DecodePcx(std::span<const std::uint8_t> file, DecodedImage& out) {
  if (file.size() < kHeaderSize) return kErrTexBadArgument;
  if (file[kBitsPerPixelAt] != 8 || file[kPlanesAt] != 1) return kErrTexUnsupported;
  // The header holds the last column and row, so a stored 255 means 256 pixels and neither side
  // can come out as zero.
  const std::uint32_t width = (file[8] | (file[9] << 8)) + 1u;
  const std::uint32_t height = (file[10] | (file[11] << 8)) + 1u;
  if (width > kMaxImageSide || height > kMaxImageSide) return kErrTexBadArgument;
  DecodedImage image{width, height, kFormatArgb1555, {}};
  std::vector<std::uint8_t> indices;
  try {
    indices.resize(std::size_t{width} * height);
    image.pixels.resize(indices.size() * 2);
  } catch (const std::bad_alloc&) {
    return kErrTexNoMemory;
  }
  std::size_t pos = kHeaderSize;
  // On success pos is at most the file size, so the subtraction below cannot wrap.
  if (!DecodeRuns(file, pos, indices)) return kErrTexShortData;
  // One marker byte, then the palette; both must be there.
  if (file.size() - pos < 1 + kPaletteBytes) return kErrTexShortData;
  const std::uint8_t* palette = file.data() + pos + 1;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The highest index, 255, reads bytes 765 to 767, the last of the 768 checked above.
    const std::uint8_t* entry = palette + indices[i] * 3;
    EncodePixel(kFormatArgb1555, {0, entry[0], entry[1], entry[2]}, image.pixels.data() + i * 2);
  }
  out = std::move(image);
  return 0;
}

}  // namespace texture_detail

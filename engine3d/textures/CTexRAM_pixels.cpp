// CTexRAM: single pixels, one-colour images, format conversion and resampling.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/detail/PixelCodec.h"

namespace {

using texture_detail::BytesPerPixel;

// A buffer of `bytes`, or false when memory runs out (the texture error is then set).
bool Allocate(std::vector<std::uint8_t>& buffer, std::uint64_t bytes) {
  try {
    // Both exceptions caught below lead to the same exit: bad_alloc when memory is short,
    // length_error when the size is beyond what a vector can hold.
    buffer.assign(static_cast<std::size_t>(bytes), 0);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  CTexRAM::SetLastError(kErrTexNoMemory);
  return false;
}

// A float colour component truncated to an integer, its low byte taken.
std::uint8_t LowByte(float value) { return static_cast<std::uint8_t>(static_cast<std::int64_t>(value) & 0xFF); }

// The sampling walk of Resample along one axis of `sourceCount` pixels: for each destination
// index the source index, advancing by `step` source pixels per destination pixel and taking the
// nearest lower one.
std::vector<std::uint32_t> SourceIndices(std::uint32_t count, std::uint32_t sourceCount) {
  // Both counts must be above 0, which Resample checks first. Going from 5 pixels to 2 gives a
  // step of 2.5 and the indices 0, 2; going from 2 to 4 gives 0.5 and 0, 0, 1, 1.
  const float step = static_cast<float>(sourceCount) / static_cast<float>(count);
  std::vector<std::uint32_t> indices(count);
  std::uint32_t source = 0;
  float accumulator = 0.0f;
  for (std::uint32_t& index : indices) {
    // The clamp keeps the index inside the source even if float rounding pushes the walk one pixel
    // too far.
    index = std::min(source, sourceCount - 1);
    accumulator += step;
    while (accumulator >= 1.0f) {
      accumulator -= 1.0f;
      ++source;
    }
  }
  return indices;
}

}  // namespace

bool CTexRAM::GetPixel(std::uint32_t x, std::uint32_t y, std::uint8_t* alpha, std::uint8_t* red, std::uint8_t* green,
                       std::uint8_t* blue) const {
  // On false the output values are left untouched. The size fields outlive a freed image, so
  // m_loaded has to be tested as well as the bounds.
  if (!m_loaded || x >= m_width || y >= m_height) return false;
  const auto size = static_cast<std::size_t>(BytesPerPixel(m_format));
  // Rows have no padding, so the offset is plain: in a 4-pixel-wide image of 2-byte pixels, (1, 2)
  // lies at (2 * 4 + 1) * 2 = 18.
  const texture_detail::Channels c =
      texture_detail::DecodePixel(m_format, m_pixels.data() + (std::size_t{y} * m_width + x) * size);
  *alpha = c.alpha;
  *red = c.red;
  *green = c.green;
  *blue = c.blue;
  return true;
}

bool CTexRAM::CreateFilled(float alpha, float red, float green, float blue, std::uint32_t width, std::uint32_t height,
                           std::uint8_t format) {
  SetLastError(0);
  if (format != texture_detail::kFormatArgb1555 && format != texture_detail::kFormatArgb4444) {
    SetLastError(kErrTexBadArgument);
    return false;
  }
  std::vector<std::uint8_t> pixels;
  // The product is formed in 64 bits; in 32 bits, 65536 x 65536 would wrap to 0 and yield an empty
  // buffer.
  if (!Allocate(pixels, std::uint64_t{width} * height * 2)) return false;
  const texture_detail::Channels colour{LowByte(alpha), LowByte(red), LowByte(green), LowByte(blue)};
  for (std::size_t at = 0; at < pixels.size(); at += 2) texture_detail::EncodePixel(format, colour, &pixels[at]);
  // The old image goes only after the new one is complete, so a bad format or lack of memory
  // leaves it alone. Freeing also clears m_loaded, which keeps ReplaceImage from touching the
  // total.
  FreeImage();
  ReplaceImage(std::move(pixels), width, height, format);
  if (!PrepareForDevice()) {
    // A refused image is not kept: nothing would ever count or free it.
    FreeImage();
    // Set last, because PrepareForDevice may resample, and Resample resets the error to 0.
    SetLastError(kErrTexRefused);
    return false;
  }
  // Counting waits until here so that the total gets the final size, after any shrinking by
  // PrepareForDevice.
  MarkLoaded();
  return true;
}

std::uint32_t CTexRAM::ConvertFormat(std::uint8_t target) {
  SetLastError(0);
  if (!m_loaded || m_pixels.empty() || m_width == 0 || m_height == 0 || m_bitsPerPixel == 0) {
    SetLastError(kErrTexNothingToConvert);
    return kErrTexNothingToConvert;
  }
  const int targetSize = BytesPerPixel(target);
  if (targetSize == 0) {
    SetLastError(kErrTexBadArgument);
    return kErrTexBadArgument;
  }
  // Pixel sizes can differ between formats, so the result is built in a second buffer; the image
  // stays whole until the swap.
  std::vector<std::uint8_t> converted;
  const std::uint64_t count = std::uint64_t{m_width} * m_height;
  if (!Allocate(converted, count * static_cast<std::uint64_t>(targetSize))) return kErrTexNoMemory;
  const auto sourceSize = static_cast<std::size_t>(BytesPerPixel(m_format));
  for (std::size_t i = 0; i < count; ++i) {
    texture_detail::EncodePixel(target, texture_detail::DecodePixel(m_format, &m_pixels[i * sourceSize]),
                                &converted[i * static_cast<std::size_t>(targetSize)]);
  }
  ReplaceImage(std::move(converted), m_width, m_height, target);
  return 0;
}

bool CTexRAM::Resample(std::uint32_t newWidth, std::uint32_t newHeight) {
  SetLastError(0);
  const auto size = static_cast<std::size_t>(BytesPerPixel(m_format));
  if (newWidth == 0 || newHeight == 0 || m_width == 0 || m_height == 0 || size == 0) {
    SetLastError(kErrTexBadArgument);
    return false;
  }
  std::vector<std::uint8_t> resampled;
  if (!Allocate(resampled, std::uint64_t{newWidth} * newHeight * size)) return false;
  // The column and row walks are worked out once and then combined for each pixel, so the float
  // stepping is not repeated on every row.
  const std::vector<std::uint32_t> columns = SourceIndices(newWidth, m_width);
  const std::vector<std::uint32_t> rows = SourceIndices(newHeight, m_height);
  for (std::uint32_t y = 0; y < newHeight; ++y) {
    for (std::uint32_t x = 0; x < newWidth; ++x) {
      const std::size_t from = (std::size_t{rows[y]} * m_width + columns[x]) * size;
      std::copy_n(&m_pixels[from], size, &resampled[(std::size_t{y} * newWidth + x) * size]);
    }
  }
  ReplaceImage(std::move(resampled), newWidth, newHeight, m_format);
  // False at this point means the device refused the new size, but the resampled image has already
  // replaced the old one.
  return PrepareForDevice();
}

bool CTexRAM::MakeSquarePowerOfTwo() {
  SetLastError(0);
  const std::uint32_t width = m_width;
  const std::uint32_t height = m_height;
  const std::uint32_t side = std::max(width, height);
  // Doubling from 1 gives 128 for a 100 x 60 image and leaves 128 at 128. The cap at 0x80000000
  // stops the value from wrapping to 0, which would loop forever.
  std::uint32_t power = 1;
  while (power < side && power < 0x80000000u) power *= 2;
  m_width = power;
  m_height = power;
  const bool accepted = PrepareForDevice();
  // The real size must be back before Resample runs, since it uses these fields as the source size
  // and row length.
  m_width = width;
  m_height = height;
  if (accepted) return Resample(power, power);
  // Run again so that anything an override derives from the size, such as Glide's codes, matches
  // the restored one.
  PrepareForDevice();
  return false;
}

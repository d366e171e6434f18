// CTexGlide: the Glide level-of-detail and aspect codes.
#include "engine3d/textures/CTexGlide.h"

#include <algorithm>
#include <bit>
#include <new>

#include "framework/nod/CNodClassRecord.h"

// Translates the size of a texture's image into the codes a Glide device uses. CreateSolidTexture
// fills a new object through the inherited CreateFilled, which calls back into PrepareForDevice to
// shrink an oversized image and derive the codes. Registration comes last, so a refused texture is
// deleted without entering the registry.
DEFINE_CLASS_RECORD(CTexGlide, CTexture)

namespace {

// log2 of a power of two up to the limit, else `none`.
std::uint8_t Log2Code(std::uint32_t value, std::uint32_t limit, std::uint8_t none) {
  if (value == 0 || value > limit || !std::has_single_bit(value)) return none;
  return static_cast<std::uint8_t>(std::countr_zero(value));
}

std::uint8_t AspectCode(std::uint32_t width, std::uint32_t height) {
  constexpr std::uint32_t kMaxRatio = 8;
  if (width == 0 || height == 0) return CTexGlide::kNoAspect;
  const bool wide = width >= height;
  const std::uint32_t large = wide ? width : height;
  const std::uint32_t small = wide ? height : width;
  // An uneven ratio has to stop here: 96 x 64 would otherwise divide down to 1 and pass as square.
  if (large % small != 0) return CTexGlide::kNoAspect;
  const std::uint8_t code = Log2Code(large / small, kMaxRatio, CTexGlide::kNoAspect);
  // kNoAspect must leave unnegated, or it would turn into 129. For real codes, 256 x 64 gives 2
  // and 64 x 256 gives 254.
  if (code == CTexGlide::kNoAspect || wide) return code;
  // Tall images take the negative codes, as bytes.
  return static_cast<std::uint8_t>(-code);
}

}  // namespace

CTexGlide::CTexGlide() = default;

CTexGlide::~CTexGlide() {
  m_lod = 0;
  m_aspect = 0;
  m_scale = 0;
}

bool CTexGlide::PrepareForDevice() {
  if (GetWidth() > kMaxSide || GetHeight() > kMaxSide) {
    // Resample calls PrepareForDevice again on the smaller image; the codes are then derived once
    // more below, with the same result.
    Resample(std::min(GetWidth(), kMaxSide), std::min(GetHeight(), kMaxSide));
  }
  const std::uint32_t larger = std::max(GetWidth(), GetHeight());
  m_lod = Log2Code(larger, kMaxSide, kNoLod);
  m_scale = larger == 0 ? 0 : kMaxSide / larger;
  m_aspect = AspectCode(GetWidth(), GetHeight());
  return m_lod != kNoLod && m_aspect != kNoAspect;
}

CTexGlide* CTexGlide::CreateSolidTexture(float alpha, float red, float green, float blue, std::uint32_t width,
                                         std::uint32_t height, std::uint8_t format) {
  SetLastError(0);
  auto* texture = new (std::nothrow) CTexGlide();
  if (texture == nullptr) {
    SetLastError(kErrTexNoMemory);
    return nullptr;
  }
  if (!texture->CreateFilled(alpha, red, green, blue, width, height, format) || !Register(texture)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

// CTexGlide: the device texture of a 3dfx Glide device: the Glide size codes of its image. No
// Glide device exists on this system, so only the codes are computed.
#pragma once

#include <cstdint>

#include "engine3d/textures/CTexture.h"

// A Glide texture accepts square-ish power-of-two images of at most 256 pixels a side.
// PrepareForDevice first shrinks a larger image to 256, then derives the level-of-detail code
// (log2 of the larger side; 255 when that side is not a power of two up to 256), the aspect code
// (log2 of the side ratio: 0-3 for wide images, 255-253 for tall ones; 127 when the ratio is not
// 1, 2, 4 or 8) and the scale 256 / larger side.
class CTexGlide : public CTexture {
 public:
  static constexpr std::uint8_t kNoLod = 255;
  static constexpr std::uint8_t kNoAspect = 127;
  static constexpr std::uint32_t kMaxSide = 256;

  CTexGlide();
  // The codes return to 0.
  ~CTexGlide() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The codes of the current size; false when either is not a Glide size.
  bool PrepareForDevice() override;

  // A new registered texture (count 0, owned by the caller) filled with one colour
  // (CreateFilled's arguments); null when it cannot be made, with the last error set
  // (0x10040001 when the object cannot be allocated).
  static CTexGlide* CreateSolidTexture(float alpha, float red, float green, float blue, std::uint32_t width,
                                       std::uint32_t height, std::uint8_t format);

  std::uint8_t GetLodCode() const { return m_lod; }
  std::uint8_t GetAspectCode() const { return m_aspect; }
  std::uint32_t GetScale() const { return m_scale; }

 private:
  std::uint8_t m_lod = 0;
  std::uint8_t m_aspect = 0;
  std::uint32_t m_scale = 0;
};

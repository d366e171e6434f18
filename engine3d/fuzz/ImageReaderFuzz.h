// ImageReaderFuzz: shared body of the image reader fuzz targets: the input is a whole image file given to one
// reader of a fresh texture; an image that reads must be consistent with its size and format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine3d/textures/CTexRAM.h"

inline void FuzzImageReader(const uint8_t* data, size_t size, bool (CTexRAM::*read)(std::span<const std::uint8_t>)) {
  CTexRAM texture;
  if (!(texture.*read)({data, size})) {
    if (texture.IsLoaded()) std::abort();
    return;
  }
  if (texture.GetByteSize() != std::uint64_t{texture.GetWidth()} * texture.GetHeight() * 2) std::abort();
  std::uint8_t a = 0, r = 0, g = 0, b = 0;
  if (!texture.GetPixel(texture.GetWidth() - 1, texture.GetHeight() - 1, &a, &r, &g, &b)) std::abort();
}

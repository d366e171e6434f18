// AtlasChecks: what the tests of the generated atlases look at: ink in a rectangle of a texture,
// and sub-textures that leave room for their repeated edges.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "frontend/detail/AtlasFile.h"

namespace atlas_checks {

// True when some pixel of the rectangle [x0, x1) x [y0, y1) has alpha.
inline bool Inked(const CTexRAM& texture, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      std::uint8_t a, r, g, b;
      if (texture.GetPixel(x, y, &a, &r, &g, &b) && a > 0) return true;
    }
  }
  return false;
}

// Each sub-texture's edge is repeated one pixel outward: a clear pixel must still part two of them,
// and none may touch the texture's edge (a filtered sample there wraps to the other side). `side`
// is the atlas's side file, `pixels` its texture's side.
inline void ExpectRoomForRepeatedEdges(std::span<const std::uint8_t> side, const std::vector<std::string_view>& names,
                                       std::int32_t pixels) {
  std::vector<frontend::detail::AtlasRect> rects;
  for (const std::string_view name : names) {
    const auto rect = frontend::detail::FindAtlasRect(side, name);
    ASSERT_TRUE(rect.has_value()) << name;
    rects.push_back(*rect);
    EXPECT_GE(std::min(rect->left, rect->top), 2) << name;
    EXPECT_LE(std::max(rect->right, rect->bottom), pixels - 3) << name;
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const auto& a = rects[i];
      const auto& b = rects[j];
      const bool apart = a.right + 3 < b.left || b.right + 3 < a.left || a.bottom + 3 < b.top || b.bottom + 3 < a.top;
      EXPECT_TRUE(apart) << names[i] << " and " << names[j];
    }
  }
}

}  // namespace atlas_checks

// ScenePictures: checks on the game's own screenshots (24-bit TGA): the picture read back, mean
// colours and the mean difference between horizontally neighbouring pixels of a band, the line
// between sky and sea per column and how it steps, how a gradient's row means step from row to
// row as flat bands make them, and the pixels that something covers in a region (boats near a line, for
// example).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/fs/Fs.h"

namespace test_pictures {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// A picture with its rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  const Rgb& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// A region of pixels: left and top included, right and bottom excluded.
struct Region {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

using PixelTest = std::function<bool(const Rgb&)>;

// An uncompressed 24-bit TGA without identification field or colour map, rows stored in either
// order; nullopt for anything else or a short file.
inline std::optional<Picture> ReadScreenshot(const std::filesystem::path& file) {
  constexpr std::size_t kHeader = 18;
  const auto bytes = platform::fs::ReadWholeFile(file);
  if (!bytes || bytes->size() < kHeader) return std::nullopt;
  const auto& b = *bytes;
  if (b[0] != 0 || b[1] != 0 || b[2] != 2 || b[16] != 24) return std::nullopt;
  Picture picture;
  picture.width = b[12] | (b[13] << 8);
  picture.height = b[14] | (b[15] << 8);
  const bool topFirst = (b[17] & 0x20) != 0;
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  if (b.size() < kHeader + 3 * count) return std::nullopt;
  picture.pixels.resize(count);
  for (int y = 0; y < picture.height; ++y) {
    const int stored = topFirst ? y : picture.height - 1 - y;
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at = kHeader + 3 * (static_cast<std::size_t>(stored) * picture.width + x);
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = Rgb{b[at + 2], b[at + 1], b[at]};
    }
  }
  return picture;
}

// The region cut to the picture.
inline Region Within(const Picture& picture, Region region) {
  region.left = std::clamp(region.left, 0, picture.width);
  region.right = std::clamp(region.right, region.left, picture.width);
  region.top = std::clamp(region.top, 0, picture.height);
  region.bottom = std::clamp(region.bottom, region.top, picture.height);
  return region;
}

// The rows from `top` to `bottom` (fractions of the height), the whole width.
inline Region Band(const Picture& picture, double top, double bottom) {
  return Region{0, static_cast<int>(top * picture.height), picture.width, static_cast<int>(bottom * picture.height)};
}

struct MeanRgb {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
};

// The mean colour of the region's pixels, or of those that pass `which` when given.
inline MeanRgb MeanColour(const Picture& picture, Region region, const PixelTest& which = {}) {
  region = Within(picture, region);
  MeanRgb sum;
  double count = 0.0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      const Rgb& p = picture.At(x, y);
      if (which && !which(p)) continue;
      sum.red += p.red;
      sum.green += p.green;
      sum.blue += p.blue;
      count += 1.0;
    }
  }
  if (count == 0.0) return sum;
  return MeanRgb{sum.red / count, sum.green / count, sum.blue / count};
}

// The mean, over every pair of horizontal neighbours in the region, of the mean of their absolute
// red, green and blue differences: how busy the region looks at the pixel scale (moiré, noise).
inline double MeanNeighbourDifference(const Picture& picture, Region region) {
  region = Within(picture, region);
  double sum = 0.0;
  double pairs = 0.0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x + 1 < region.right; ++x) {
      const Rgb& a = picture.At(x, y);
      const Rgb& b = picture.At(x + 1, y);
      sum += (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue)) / 3.0;
      pairs += 1.0;
    }
  }
  return pairs == 0.0 ? 0.0 : sum / pairs;
}

// Per column, the row where the sky ends on the sea: the first row, going down from a top row of
// sky, with a sky pixel above it and at least seaRows sea pixels from it on (so that a blue line
// of text drawn over the sky is not taken for the sea); nullopt for a column where the sky never
// meets the sea so (an island, a boat) or that has no sky on its top row.
inline std::vector<std::optional<int>> SkyLine(const Picture& picture, const PixelTest& isSky, const PixelTest& isSea,
                                               int seaRows = 1) {
  std::vector<std::optional<int>> line(static_cast<std::size_t>(picture.width));
  for (int x = 0; x < picture.width; ++x) {
    if (picture.height == 0 || !isSky(picture.At(x, 0))) continue;
    for (int y = 1; y + seaRows <= picture.height && !line[static_cast<std::size_t>(x)]; ++y) {
      if (!isSky(picture.At(x, y - 1))) continue;
      int sea = 0;
      while (sea < seaRows && isSea(picture.At(x, y + sea))) ++sea;
      if (sea == seaRows) line[static_cast<std::size_t>(x)] = y;
    }
  }
  return line;
}

// Of the columns that have the sky line: how many they are, the largest step of the line between
// two neighbouring ones, and its highest and lowest row (both 0 without any).
struct SkyLineSteps {
  int columns = 0;
  int largestStep = 0;
  int highest = 0;
  int lowest = 0;
};

inline SkyLineSteps StepsOf(const std::vector<std::optional<int>>& line) {
  SkyLineSteps steps;
  for (std::size_t x = 0; x < line.size(); ++x) {
    if (!line[x]) continue;
    steps.highest = steps.columns == 0 ? *line[x] : std::min(steps.highest, *line[x]);
    steps.lowest = steps.columns == 0 ? *line[x] : std::max(steps.lowest, *line[x]);
    ++steps.columns;
    if (x + 1 < line.size() && line[x + 1]) {
      steps.largestStep = std::max(steps.largestStep, std::abs(*line[x + 1] - *line[x]));
    }
  }
  return steps;
}

// How a gradient steps from row to row, as flat bands make it: along every column, the mean of
// the kRowMeanWidth pixels of a row centred on it against that of the next row down, in each
// channel, wherever the two rows' pixels and kRowMeanMargin more on every side all pass `isPart`
// (clear of the blended edges of anything else). Flat bands with steps of 8 step by 8 at their
// edges; a gradient dithered between those values by a little, its grain averaged out. The
// largest step, where it is (the upper row), and the number of points measured.
struct RowSteps {
  double largest = 0.0;
  int x = 0;
  int y = 0;
  int points = 0;
};
inline constexpr int kRowMeanWidth = 9;
inline constexpr int kRowMeanMargin = 4;

inline RowSteps RowMeanSteps(const Picture& picture, const PixelTest& isPart) {
  const int w = picture.width;
  const int h = picture.height;
  // Sums along each row up to each pixel: of each channel, and of the pixels that are not part.
  const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w + 1) + x; };
  std::vector<std::int64_t> rows[4];
  for (auto& r : rows) r.assign(at(0, h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb& p = picture.At(x, y);
      const std::int64_t values[4] = {p.red, p.green, p.blue, isPart(p) ? 0 : 1};
      for (int k = 0; k < 4; ++k) rows[k][at(x + 1, y)] = rows[k][at(x, y)] + values[k];
    }
  }
  const auto rowSum = [&](int k, int y, int left, int right) { return rows[k][at(right, y)] - rows[k][at(left, y)]; };
  const int half = kRowMeanWidth / 2;
  const int reach = half + kRowMeanMargin;
  RowSteps steps;
  for (int y = kRowMeanMargin; y + 1 + kRowMeanMargin < h; ++y) {
    for (int x = reach; x + reach < w; ++x) {
      bool clear = true;
      for (int r = y - kRowMeanMargin; r <= y + 1 + kRowMeanMargin && clear; ++r) {
        clear = rowSum(3, r, x - reach, x + reach + 1) == 0;
      }
      if (!clear) continue;
      ++steps.points;
      for (int k = 0; k < 3; ++k) {
        const double step =
            static_cast<double>(rowSum(k, y + 1, x - half, x + half + 1) - rowSum(k, y, x - half, x + half + 1)) /
            kRowMeanWidth;
        if (std::abs(step) > steps.largest) steps = RowSteps{std::abs(step), x, y, steps.points};
      }
    }
  }
  return steps;
}

struct Point {
  int x = 0;
  int y = 0;
};

// The smallest region holding the points, widened by margin pixels on every side.
inline Region RegionAround(const std::vector<Point>& points, int margin) {
  if (points.empty()) return Region{};
  Region region{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point& p : points) {
    region.left = std::min(region.left, p.x);
    region.top = std::min(region.top, p.y);
    region.right = std::max(region.right, p.x);
    region.bottom = std::max(region.bottom, p.y);
  }
  return Region{region.left - margin, region.top - margin, region.right + margin + 1, region.bottom + margin + 1};
}

// The smallest region holding every pixel of the region that passes the test; nullopt when none does.
inline std::optional<Region> Extent(const Picture& picture, Region region, const PixelTest& which) {
  region = Within(picture, region);
  std::optional<Region> found;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      if (!which(picture.At(x, y))) continue;
      if (!found) found = Region{x, y, x + 1, y + 1};
      found->left = std::min(found->left, x);
      found->top = std::min(found->top, y);
      found->right = std::max(found->right, x + 1);
      found->bottom = std::max(found->bottom, y + 1);
    }
  }
  return found;
}

// How many pixels of the region differ between two pictures of the same size by more than 30 in
// one colour channel at least.
inline int ChangedPixels(const Picture& before, const Picture& after, Region region) {
  region = Within(after, Within(before, region));
  int changed = 0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      const Rgb& a = before.At(x, y);
      const Rgb& b = after.At(x, y);
      changed += std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)}) > 30;
    }
  }
  return changed;
}

// The widest spread of one colour channel over the region's pixels (0 for a region of one colour).
inline int LargestDifference(const Picture& picture, Region region) {
  region = Within(picture, region);
  Rgb low{255, 255, 255};
  Rgb high{0, 0, 0};
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) {
      const Rgb& p = picture.At(x, y);
      low = Rgb{std::min(low.red, p.red), std::min(low.green, p.green), std::min(low.blue, p.blue)};
      high = Rgb{std::max(high.red, p.red), std::max(high.green, p.green), std::max(high.blue, p.blue)};
    }
  }
  return std::max({high.red - low.red, high.green - low.green, high.blue - low.blue, 0});
}

// How many pixels of the region are not background (neither sea nor sky, for example).
inline int CoveredPixels(const Picture& picture, Region region, const PixelTest& isBackground) {
  region = Within(picture, region);
  int covered = 0;
  for (int y = region.top; y < region.bottom; ++y) {
    for (int x = region.left; x < region.right; ++x) covered += isBackground(picture.At(x, y)) ? 0 : 1;
  }
  return covered;
}

}  // namespace test_pictures

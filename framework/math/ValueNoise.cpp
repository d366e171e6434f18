// ValueNoise: the value table, the permutation and the cubic lattice interpolation.
#include "framework/math/ValueNoise.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/random/Random.h"

namespace framework {
namespace {

using Permutation = std::array<std::uint8_t, kNoiseTableSize>;

// The entries at both ends of the permutation, kept as the race sites' noise has always had them;
// the middle is any fixed order of the remaining values.
constexpr std::array<std::uint8_t, 10> kPermutationStart = {225, 155, 210, 108, 175, 199, 221, 144, 203, 116};
constexpr std::array<std::uint8_t, 11> kPermutationEnd = {100, 245, 0, 216, 186, 60, 83, 105, 97, 204, 52};
// Start of the xorshift sequence that orders the middle entries.
constexpr std::uint32_t kShuffleSeed = 0x9e3779b9u;
// 2/32767 as the game has always rounded it.
constexpr float kTwoOverRandomMax = 6.1037019e-05f;

constexpr std::uint32_t NextShuffle(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

constexpr Permutation BuildPermutation() {
  Permutation perm{};
  std::array<bool, kNoiseTableSize> fixed{};
  constexpr int kEndOffset = kNoiseTableSize - static_cast<int>(kPermutationEnd.size());
  for (std::size_t i = 0; i < kPermutationStart.size(); ++i) {
    perm[i] = kPermutationStart[i];
    fixed[kPermutationStart[i]] = true;
  }
  for (std::size_t i = 0; i < kPermutationEnd.size(); ++i) {
    perm[kEndOffset + i] = kPermutationEnd[i];
    fixed[kPermutationEnd[i]] = true;
  }
  int slot = static_cast<int>(kPermutationStart.size());
  for (int value = 0; value < kNoiseTableSize; ++value) {
    if (!fixed[value]) perm[slot++] = static_cast<std::uint8_t>(value);
  }
  // Fisher-Yates over the middle slots only.
  const int first = static_cast<int>(kPermutationStart.size());
  std::uint32_t state = kShuffleSeed;
  for (int i = kEndOffset - 1; i > first; --i) {
    const auto span = static_cast<std::uint32_t>(i - first + 1);
    const int j = first + static_cast<int>(NextShuffle(state) % span);
    std::swap(perm[i], perm[j]);
  }
  return perm;
}

constexpr bool IsPermutation(const Permutation& perm) {
  std::array<bool, kNoiseTableSize> seen{};
  for (const std::uint8_t value : perm) {
    if (seen[value]) return false;
    seen[value] = true;
  }
  return true;
}

}  // namespace

constexpr Permutation kNoisePermutation = BuildPermutation();
static_assert(IsPermutation(kNoisePermutation));

namespace {

std::array<float, kNoiseTableSize> g_values{};

// One axis of a point: its lattice cell's integer coordinate reduced to 0..255 and the fraction
// inside the cell. False for a coordinate that is not finite.
struct AxisCell {
  int base = 0;
  float fraction = 0.0f;
};

bool SplitAxis(float v, AxisCell& cell) {
  if (!std::isfinite(v)) return false;
  const float whole = std::floor(v);
  cell.fraction = v - whole;
  // fmod keeps the whole number exact and small enough to convert; & 255 is the true mod 256
  // for the negative ones too.
  cell.base = static_cast<int>(std::fmod(whole, 256.0f)) & 255;
  return true;
}

// Cubic through p[0..3] at t in [0, 1]: p[1] at t = 0, p[2] at t = 1; clamped to [−1, 1].
float Interpolate(const std::array<float, 4>& p, float t) {
  const float a = (p[3] - p[2]) - (p[0] - p[1]);
  const float b = (p[0] - p[1]) - a;
  const float c = p[2] - p[0];
  return std::clamp(((a * t + b) * t + c) * t + p[1], -1.0f, 1.0f);
}

std::uint8_t Permute(int index) { return kNoisePermutation[static_cast<unsigned>(index) & 255u]; }

// The x interpolation of the four lattice values in the row whose y and z permutation is `yz`.
float InterpolateRow(int yz, const AxisCell& cx) {
  std::array<float, 4> row{};
  for (int i = 0; i < 4; ++i) row[i] = g_values[Permute(yz + cx.base + i - 1)];
  return Interpolate(row, cx.fraction);
}

}  // namespace

void SeedNoise(int seed) {
  platform::RandomStream stream(static_cast<std::uint32_t>(seed));
  for (float& value : g_values) {
    value = 1.0f - static_cast<float>(stream.Next()) * kTwoOverRandomMax;
  }
}

const std::array<float, kNoiseTableSize>& NoiseTable() { return g_values; }

namespace {

// The y interpolation of the four x-interpolated rows of the plane whose z permutation is `pz`.
float InterpolatePlane(int pz, const AxisCell& cx, const AxisCell& cy) {
  std::array<float, 4> rows{};
  for (int j = 0; j < 4; ++j) rows[j] = InterpolateRow(Permute(pz + cy.base + j - 1), cx);
  return Interpolate(rows, cy.fraction);
}

}  // namespace

float Noise3D(float x, float y, float z) {
  AxisCell cx;
  AxisCell cy;
  AxisCell cz;
  if (!SplitAxis(x, cx) || !SplitAxis(y, cy) || !SplitAxis(z, cz)) return 0.0f;
  std::array<float, 4> planes{};
  for (int k = 0; k < 4; ++k) planes[k] = InterpolatePlane(Permute(cz.base + k - 1), cx, cy);
  return Interpolate(planes, cz.fraction);
}

void NoiseGridOnZeroPlane(float stepX, float stepY, int columns, std::span<float> out) {
  if (columns <= 0) return;
  const std::size_t width = static_cast<std::size_t>(columns);
  std::vector<AxisCell> cells(width);
  std::vector<char> finite(width);
  for (std::size_t c = 0; c < width; ++c) finite[c] = SplitAxis(static_cast<float>(c) * stepX, cells[c]);
  const std::size_t rows = out.size() / width;
  for (std::size_t r = 0; r < rows; ++r) {
    AxisCell cy;
    const bool rowFinite = SplitAxis(static_cast<float>(r) * stepY, cy);
    float* row = out.data() + r * width;
    // At z = 0 the z cubic sits on its second point, the (already clamped) plane of lattice z 0.
    for (std::size_t c = 0; c < width; ++c) {
      row[c] = rowFinite && finite[c] != 0 ? InterpolatePlane(Permute(0), cells[c], cy) : 0.0f;
    }
  }
}

}  // namespace framework

// SeedNoise and Noise3D: the program's one 3-D lattice value noise (sea heights, wind variation).
// Process-wide state: the value table, all zeros until the first SeedNoise (Noise3D then gives 0);
// the weather view and the sea behaviour each seed it with 50 when they are built.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace framework {

inline constexpr int kNoiseTableSize = 256;

// The fixed permutation of 0..255 that scatters lattice points over the value table.
extern const std::array<std::uint8_t, kNoiseTableSize> kNoisePermutation;

// Refills the value table with 1 − r × (2/32767) for 256 draws r of a random stream of its own
// started at `seed` (the project generator's formula): equal seeds give equal fields on every
// machine, and the project-wide stream is not touched.
void SeedNoise(int seed);

// The value table, each entry in [−1, 1].
const std::array<float, kNoiseTableSize>& NoiseTable();

// Value noise at (x, y, z), cubic through the 4 × 4 × 4 lattice points around it, in [−1, 1].
// At a lattice point it is that point's value; the field repeats every 256 units on each axis.
// A coordinate that is not finite gives 0.
float Noise3D(float x, float y, float z);
// Noise3D(c × stepX, r × stepY, 0), exactly, at out[r × columns + c] for every row r and column c
// of the rows `out` holds whole (the sea's height field): a quarter of the work per point, and
// each coordinate split into lattice cell and fraction once.
void NoiseGridOnZeroPlane(float stepX, float stepY, int columns, std::span<float> out);

}  // namespace framework

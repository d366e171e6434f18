// CorvaneVertex and CorvaneRowSample: the 32-byte records of a mesh object's tessellated grid and
// of a row's sample buffer.
#pragma once

// One grid point of an object's vertex array (rows of columns + 1): world position, texture u,
// unit normal, texture v. The game's bone mesh reads the array as 8-float vertices.
struct alignas(16) CorvaneVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float u = 0.0f;
  float nx = 0.0f, ny = 0.0f, nz = 0.0f;
  float v = 0.0f;
};

// One column sample of a tessellated row: position, u, half the derivative of the position along
// the row, and the row's texture v.
struct alignas(16) CorvaneRowSample {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float u = 0.0f;
  float dx = 0.0f, dy = 0.0f, dz = 0.0f;
  float v = 0.0f;
};

static_assert(sizeof(CorvaneVertex) == 32 && sizeof(CorvaneRowSample) == 32);

// CWindShift: one persistent wind shift of the weather view's table, also the 16-byte record the
// race session sends to joining players (four little-endian floats in this order).
#pragma once

struct CWindShift {
  float angle = 0.0f;   // radians added to the wind direction (signed)
  float centre = 0.0f;  // seconds after the race start
  float start = 0.0f;   // centre − 5
  float end = 0.0f;     // centre + 5
};

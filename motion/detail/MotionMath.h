// MotionMath: small arithmetic shared by the motion-node library's files: exact float comparison and safe
// float truncation.
#pragma once

namespace motion::detail {

// "Differs" in the library's sense: strictly less or strictly greater, so a NaN never differs.
inline bool FloatDiffers(float a, float b) { return a < b || a > b; }

// Truncates toward zero like a C cast, but reports values that do not fit an int (NaN, huge)
// instead of invoking undefined behaviour.
inline bool TruncateToInt(float v, int& out) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return false;
  out = static_cast<int>(v);
  return true;
}

// Number of fixed-rate steps for a time span: span x rate truncated, at least 1 and at most
// maxSteps, so a clock jump or a NaN cannot stall the frame.
inline int StepCount(float span, float rate, int maxSteps) {
  const float d = span * rate;
  if (!(d > 1.0f)) return 1;
  if (d >= static_cast<float>(maxSteps)) return maxSteps;
  return static_cast<int>(d);
}

}  // namespace motion::detail

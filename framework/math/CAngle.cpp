// CAngle: wrapping into [0, 2π).
#include "framework/math/CAngle.h"

#include <cmath>

namespace framework {

bool CAngle::Normalize(float& value) {
  if (!std::isfinite(value)) {
    return false;
  }
  float wrapped = std::fmod(value, kTwoPi);  // exact, in (-kTwoPi, kTwoPi)
  if (wrapped < 0.0f) {
    wrapped += kTwoPi;
  }
  // A tiny negative remainder plus 2π rounds to 2π itself, which is the same direction as 0.
  value = wrapped < kTwoPi ? wrapped : 0.0f;
  return true;
}

bool CAngle::Set(float value) {
  if (!Normalize(value)) {
    return false;
  }
  m_value = value;
  return true;
}

CAngle& CAngle::Assign(const CAngle& other) {
  m_value = other.m_value;
  return *this;
}

float CAngle::AddTo(float other) const {
  float sum = m_value + other;
  return Normalize(sum) ? sum : m_value;
}

float CAngle::SubtractTo(float other) const { return AddTo(-other); }

}  // namespace framework

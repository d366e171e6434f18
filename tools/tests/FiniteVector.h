// FiniteVector: whether every coordinate of a vector is finite (no NaN, no infinity).
#pragma once

#include <cmath>

#include "framework/math/CVect3.h"

namespace vector_checks {

inline bool Finite(const framework::CVect3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace vector_checks

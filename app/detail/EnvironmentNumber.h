// EnvironmentNumber: a whole number the test tooling reads from an environment variable.
#pragma once

#include <cstdlib>

namespace app::detail {

// The number in `variable`, or the fallback when unset, empty, not a whole number or outside
// [lowest, highest].
inline int NumberFromEnvironment(const char* variable, int fallback, int lowest, int highest) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value >= lowest && value <= highest ? static_cast<int>(value) : fallback;
}

}  // namespace app::detail

// TestSwitches: the environment read as numbers, switches and paths.
#include "app/detail/TestSwitches.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace app::detail {

// Each function here reads its variable anew with getenv and keeps no state; numbers go through
// strtol in base 10, and a rejected value yields the fallback or is skipped, without an error.
int NumberFromEnvironment(const char* variable, int fallback, int lowest, int highest) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Text after the digits, as in "12x", gives the fallback; the range test comes before the
  // narrowing to int.
  return *end == '\0' && value >= lowest && value <= highest ? static_cast<int>(value) : fallback;
}

std::set<int> NumberListFromEnvironment(const char* variable) {
  std::set<int> numbers;
  const char* text = std::getenv(variable);
  while (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "5,,x,-3,7" gives {5, 7}: an empty item leaves end at text.
    if (end != text && (*end == ',' || *end == '\0') && value > 0 && value <= 1000000000L) {
      numbers.insert(static_cast<int>(value));
    }
    // Searching from text, not end, skips the whole of a bad item.
    const char* comma = std::strchr(text, ',');
    text = comma != nullptr ? comma + 1 : nullptr;
  }
  return numbers;
}

bool SwitchFromEnvironment(const char* variable) {
  const char* text = std::getenv(variable);
  return text != nullptr && std::string_view(text) == "1";
}

std::optional<std::filesystem::path> PathFromEnvironment(const char* variable) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return std::nullopt;
  // Resolved against the working folder at the time of the call, so call it before that folder
  // changes.
  return std::filesystem::absolute(text);
}

}  // namespace app::detail

// Fuzz target of the hall-of-fame reader: whatever it accepts must write back to a file it reads
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "race/detail/HallOfFameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries = race::detail::DeserializeHallOfFame(std::span<const uint8_t>(data, size));
  if (!entries) return 0;
  const std::vector<uint8_t> saved = race::detail::SerializeHallOfFame(*entries);
  const auto again = race::detail::DeserializeHallOfFame(saved);
  if (!again || race::detail::SerializeHallOfFame(*again) != saved) std::abort();
  return 0;
}

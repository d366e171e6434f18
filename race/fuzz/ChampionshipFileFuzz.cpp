// Fuzz target of the championship file reader (named and automatic saves): whatever it accepts
// must save again and load back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "race/championship/CChampionnat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The folder is never touched: only bytes are read here.
  CChampionnat championship("/nonexistent-save-folder");
  if (!championship.Deserialize(std::span<const uint8_t>(data, size))) return 0;
  const std::vector<uint8_t> saved = championship.Serialize();
  CChampionnat again("/nonexistent-save-folder");
  if (!again.Deserialize(saved) || again.Serialize() != saved) std::abort();
  return 0;
}

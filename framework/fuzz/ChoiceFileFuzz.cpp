// Fuzz target of the choice file reader: arbitrary bytes as "Config.txt"; a keyword found must be
// written back to bytes that name the same interface.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/io/ChoiceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> choice = framework::ParseChoice(bytes);
  if (choice && framework::ParseChoice(framework::FormatChoice(*choice)) != choice) std::abort();
  return 0;
}

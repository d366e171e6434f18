// Fuzz target of the reader of the race-message overlay's help file: the data is the file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/detail/EngineMessagesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(frontend::detail::ReadEngineMessages(std::span<const std::uint8_t>(data, size)));
  return 0;
}

// Fuzz target for the name/value parser: parsing never fails badly, and what parses writes a
// text that parses back to the same pairs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "network/CNetMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CNetMsg message = CNetMsg::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text(message.Serialize());
  CNetMsg again = CNetMsg::Parse(text);
  if (again.GetLastError() != CNetMsg::kNoError || again.Serialize() != text) std::abort();
  return 0;
}

// Fuzz target for the registry root text format: parsing never fails badly, and whatever parses
// formats to a text that parses back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/RegistryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::registry::RegistryTree tree;
  if (!platform::registry::ParseRegistryText(text, &tree)) return 0;
  const std::string formatted = platform::registry::FormatRegistryText(tree);
  platform::registry::RegistryTree again;
  if (!platform::registry::ParseRegistryText(formatted, &again)) std::abort();
  if (platform::registry::FormatRegistryText(again) != formatted) std::abort();
  return 0;
}

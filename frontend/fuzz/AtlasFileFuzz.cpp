// Fuzz target of the texture atlas reader: the data is an atlas side file; the names looked for
// are fixed ones and the data's own first token.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/detail/AtlasFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> atlas(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view first = text.substr(0, text.find_first_of(" ,\t\n"));
  for (const std::string_view name : {std::string_view("ALPHA"), std::string_view("a"), std::string_view(), first}) {
    static_cast<void>(frontend::detail::FindAtlasRect(atlas, name));
  }
  return 0;
}

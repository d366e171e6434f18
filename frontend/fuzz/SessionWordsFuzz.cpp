// Fuzz target: a peer's four session words decoded into a site name and checked against a start
// folder, as a joiner does before it loads the race.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "frontend/detail/SessionWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  frontend::detail::SessionWords words{};
  if (size > 0) std::memcpy(words.data(), data, std::min(size, sizeof words));
  const std::string site = frontend::detail::UnpackSiteName(words);
  static_cast<void>(frontend::detail::UnpackFlags(words));
  if (const auto composite = frontend::detail::JoinedSiteComposite(site, std::filesystem::temp_directory_path())) {
    if (composite->find("..") != std::string::npos) __builtin_trap();
  }
  return 0;
}

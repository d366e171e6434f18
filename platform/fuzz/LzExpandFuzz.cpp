// Fuzz target for the SZDD expansion: any bytes expand or are refused without a fault; what is not
// SZDD comes back unchanged, and what expands has exactly its stated length. ExpandFile gives the
// same answer as the in-memory expansion.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/fs/Fs.h"
#include "platform/lz/LzExpand.h"
#include "tests/support/TempFolder.h"

namespace {

// The process's scratch folder, made at the first input and removed when the process ends.
const std::filesystem::path& Scratch() {
  static const test_support::TempFolder folder;
  return folder.Path();
}

bool IsSzdd(const uint8_t* data, size_t size) {
  static constexpr uint8_t kMagic[] = {'S', 'Z', 'D', 'D', 0x88, 0xf0, 0x27, 0x33};
  return size >= sizeof kMagic && std::equal(kMagic, kMagic + sizeof kMagic, data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto expanded = platform::lz::ExpandBytes({data, size});
  if (!IsSzdd(data, size) && (size == 0 || data[0] != 'S')) {
    if (!expanded) std::abort();
    if (expanded->size() != size || !std::equal(expanded->begin(), expanded->end(), data)) std::abort();
  }
  if (expanded && IsSzdd(data, size) && size >= 14) {
    const uint32_t stated = data[10] | (data[11] << 8) | (data[12] << 16) | (static_cast<uint32_t>(data[13]) << 24);
    if (expanded->size() != stated) std::abort();
  }
  const std::filesystem::path source = Scratch() / "source";
  const std::filesystem::path target = Scratch() / "target";
  std::error_code ec;
  std::filesystem::remove(target, ec);
  if (!platform::fs::WriteFileAtomic(source, std::span<const uint8_t>(data, size))) return 0;
  const bool written = platform::lz::ExpandFile(source, target);
  if (written != expanded.has_value()) std::abort();
  if (written && platform::fs::ReadWholeFile(target) != *expanded) std::abort();
  return 0;
}

// LzExpand: expansion of files in the MS-DOS compression format ("SZDD", made by COMPRESS.EXE)
// through libmspack; any other file is copied unchanged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace platform::lz {

// Limit of a source and of an expanded file: far above what an installer carries, low enough that
// a forged length cannot make us allocate without bound.
inline constexpr uint64_t kMaxFileBytes = 64u * 1024 * 1024;

// The expanded bytes of `data` when it is an SZDD file whose expansion gives exactly the length
// its header states; `data` itself when it does not begin with an SZDD signature; nullopt when it
// does but is broken (a cut header, data longer or shorter than stated, more than kMaxFileBytes
// stated).
std::optional<std::vector<uint8_t>> ExpandBytes(std::span<const uint8_t> data);

// Expands `source` into `target` (created or replaced) as ExpandBytes does, writing through a
// temporary file and a rename, so a failure leaves no partial target. false when the source
// cannot be read or is larger than kMaxFileBytes, its SZDD data is broken, or the target cannot
// be written.
[[nodiscard]] bool ExpandFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace platform::lz

// RaceSite: what the race hooks derive from a race composite's path: the folder the race's other
// composites lie in, the site's name for the radar and the site text of the best-time keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app::detail {

// The path up to and with its last '\' ("BaseAuckland2\Composite\Auckland2.qrn" gives
// "BaseAuckland2\Composite\"); "" without one.
std::string CompositeFolderOf(std::string_view path);
// The file name after the last '\', without its extension ("Auckland2").
std::string CompositeNameOf(std::string_view path);
// The site text of a best-time key: everything up to the first '\' dropped twice (a path with
// fewer separators keeps what is left), then cut before the first '_' and before the first '.'
// ("BaseAuckland2\Composite\Auckland2.qrn" gives "Auckland2").
std::string BestTimeSite(std::string_view path);
// The key of a best time and the start of its best-run file's name: the player boat's race flags
// in decimal, then the site text (flags 19 on the path above give "19Auckland2").
std::string BestTimeKey(std::uint32_t flags, std::string_view path);

}  // namespace app::detail

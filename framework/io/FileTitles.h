// FileTitles: the rule for a name that may be appended to a data folder to make a file path.
#pragma once

#include <cstddef>
#include <string_view>

namespace framework {

// Names were held in 260-byte buffers; longer ones find nothing.
inline constexpr std::size_t kMaxNameLength = 259;

// A name that may be appended to a data folder: 1 to 259 characters, not "." or "..", and
// without '/', '\', ':' or NUL, so the path built from it cannot leave that folder. Titles read
// from catalogues and composites are outside input and pass through this before any file opens.
bool IsPlainName(std::string_view name);

}  // namespace framework

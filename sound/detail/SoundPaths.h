// SoundPaths: the one rule for sound file names that come from outside (a scene file, a peer): they stay
// inside the base folder.
#pragma once

#include <string_view>

namespace sound::detail {

// True for a non-empty relative path without a drive, a leading separator or a ".." part ('/'
// and '\' both count as separators), which opened from the base folder stays inside it.
bool IsSafeSoundPath(std::string_view name);

}  // namespace sound::detail

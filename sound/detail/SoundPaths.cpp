// Sound file names from outside: the relative-path check.
#include "sound/detail/SoundPaths.h"

#include <algorithm>

namespace sound::detail {

// Refuses rooted and drive names first, then compares each part between separators with "..", so
// "a/..b" passes while "a\.." and "../a" do not.
bool IsSafeSoundPath(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find_first_of("/\\", start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace sound::detail

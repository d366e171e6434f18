// File titles: the plain-name rule.
#include "framework/io/FileTitles.h"

namespace framework {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

}  // namespace framework

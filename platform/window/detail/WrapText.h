// WrapText: breaking a message box's long lines, as the desktop's own boxes do, so a box never
// grows wider than the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::detail {

// `text` (UTF-8) with every line longer than `columns` characters broken into lines of at most
// that many: after the last blank that fits (the blank becomes the line break), else after the
// last '/' that fits (a path breaks between its folders), else at `columns`. Existing line breaks
// stay; no character is lost or split.
std::string WrapText(std::string_view text, size_t columns);

}  // namespace platform::detail

// BrowserIcons: the small window icons by which Helmkit recognises a browser, and their matching.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/x11/DesktopWindows.h"

namespace installer::helmkit {

using platform::x11::SmallIcon;

// Bytes of a candidate may differ from an icon's by this much and still match.
inline constexpr int kIconTolerance = 15;

struct BrowserIcon {
  std::string_view name;
  SmallIcon pixels;
};

// The five icons "IEXPLORE302", "IEXPLORE40", "IEXPLORE500", "NETSCAPE304" and "NETSCAPE404", in
// that order: pictures of this program's own (a globe of each icon's colours), 16 x 16 bottom-up
// blue-green-red bitmaps.
const std::vector<BrowserIcon>& BrowserIconTable();

// True when every one of the 768 bytes is within kIconTolerance of the same byte of some icon of
// the table.
bool MatchIcon(const SmallIcon& candidate);

}  // namespace installer::helmkit

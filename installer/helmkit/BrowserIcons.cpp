// BrowserIcons: the icons drawn from a few numbers each, and the byte-wise match.
#include "installer/helmkit/BrowserIcons.h"

#include <algorithm>
#include <cstdlib>

namespace installer::helmkit {

namespace {

struct IconLook {
  std::string_view name;
  std::array<uint8_t, 3> ground;  // blue, green, red of the background
  std::array<uint8_t, 3> globe;   // of the disc
  int band;                       // the row of the disc's light band
};

constexpr IconLook kLooks[] = {
    {"IEXPLORE302", {0xc0, 0xc0, 0xc0}, {0xd0, 0x60, 0x10}, 5},
    {"IEXPLORE40", {0xff, 0xff, 0xff}, {0xe0, 0x80, 0x20}, 7},
    {"IEXPLORE500", {0xff, 0xff, 0xff}, {0xf0, 0xa0, 0x30}, 9},
    {"NETSCAPE304", {0x80, 0x20, 0x10}, {0x40, 0xc0, 0x40}, 6},
    {"NETSCAPE404", {0x60, 0x10, 0x00}, {0x30, 0xd0, 0xe0}, 8},
};

// A disc on a ground, with one lighter band; rows counted from the bottom as stored.
SmallIcon Draw(const IconLook& look) {
  constexpr int kSide = platform::x11::kSmallIconSide;
  SmallIcon icon{};
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      const int dx = 2 * column + 1 - kSide;
      const int dy = 2 * row + 1 - kSide;
      const bool inDisc = dx * dx + dy * dy <= (kSide - 2) * (kSide - 2);
      const std::array<uint8_t, 3>& colour = inDisc ? look.globe : look.ground;
      for (int channel = 0; channel < 3; ++channel) {
        uint8_t value = colour[static_cast<size_t>(channel)];
        if (inDisc && row == look.band) value = static_cast<uint8_t>(std::min(255, value + 0x40));
        icon[static_cast<size_t>((row * kSide + column) * 3 + channel)] = value;
      }
    }
  }
  return icon;
}

}  // namespace

const std::vector<BrowserIcon>& BrowserIconTable() {
  static const std::vector<BrowserIcon> table = [] {
    std::vector<BrowserIcon> icons;
    for (const IconLook& look : kLooks) icons.push_back({look.name, Draw(look)});
    return icons;
  }();
  return table;
}

bool MatchIcon(const SmallIcon& candidate) {
  return std::any_of(BrowserIconTable().begin(), BrowserIconTable().end(), [&](const BrowserIcon& icon) {
    return std::equal(candidate.begin(), candidate.end(), icon.pixels.begin(),
                      [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= kIconTolerance; });
  });
}

}  // namespace installer::helmkit

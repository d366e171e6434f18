// TransportSettings: the environment's overrides.
#include "platform/dplay/TransportSettings.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform::dplay {

// Each variable is parsed into a temporary and copied over only on success, so a bad value keeps
// its default without stopping the other.
TransportSettings TransportSettings::FromEnvironment() {
  TransportSettings settings;
  if (const char* port = std::getenv("QUARNEL_DPLAY_PORT")) {
    const std::string_view text(port);
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end, so "80x" is refused; 70000 overflows 16 bits and reports an
    // error.
    if (error == std::errc() && end == text.data() + text.size() && value != 0) settings.port = value;
  }
  if (const char* address = std::getenv("QUARNEL_DPLAY_ADDRESS")) {
    if (const auto parsed = net::ParseIpv4(address)) settings.probeAddress = *parsed;
  }
  return settings;
}

}  // namespace platform::dplay

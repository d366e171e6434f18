// TransportSettings: where sessions are hosted and looked for.
#pragma once

#include <cstdint>

#include "platform/net/Endpoint.h"

namespace platform::dplay {

// Hosts take `port` on every local address; clients send their session probes to `probeAddress`
// on that port (the broadcast address finds the hosts of the local network) unless a host
// address is given. QUARNEL_DPLAY_PORT and QUARNEL_DPLAY_ADDRESS (a dotted quad) change them, so
// that tests and several games on one machine stay apart.
struct TransportSettings {
  static constexpr std::uint16_t kDefaultPort = 30866;

  std::uint16_t port = kDefaultPort;
  std::uint32_t probeAddress = net::kBroadcastAddress;

  // The defaults with the environment's settings laid over them; a malformed value is ignored.
  static TransportSettings FromEnvironment();
};

}  // namespace platform::dplay

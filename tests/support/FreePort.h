// FreePort: a UDP port nobody on this machine holds right now, for tests that host sessions or
// side channels side by side with other tests.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/net/UdpSocket.h"

namespace test_support {

// The system picks a free port for a socket that is closed again at once; the port stays free
// unless another program takes it in between, which the system makes unlikely (it hands ports
// out in turn).
inline std::uint16_t FreeUdpPort() {
  std::optional<platform::net::UdpSocket> socket = platform::net::UdpSocket::Open(0);
  if (!socket) std::abort();
  return socket->LocalEndpoint().port;
}

}  // namespace test_support

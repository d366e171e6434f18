// ServiceProviders: the transports sessions can run on. There is one, over UDP/IP.
#pragma once

#include <vector>

#include "platform/dplay/DplayTypes.h"

namespace platform::dplay {

// The id of the IP transport.
const Guid& TcpIpProvider();
// Every transport, in a fixed order; the IP one's name contains "TCP/IP".
std::vector<ProviderInfo> EnumerateProviders();

}  // namespace platform::dplay

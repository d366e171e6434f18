// ServiceProviders: the one IP transport.
#include "platform/dplay/ServiceProviders.h"

namespace platform::dplay {

// Supplies the single transport's id and description; Session::InitializeConnection compares the
// requested provider with this id and refuses others.
const Guid& TcpIpProvider() {
  static const Guid provider = *Guid::Parse("{4D2C4E1A-7F3B-4C8E-9A61-3E0B5F2D9C47}");
  return provider;
}

std::vector<ProviderInfo> EnumerateProviders() {
  return {ProviderInfo{TcpIpProvider(), {}, "Internet TCP/IP Connection"}};
}

}  // namespace platform::dplay

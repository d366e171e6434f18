// StationAddresses: the interface list through getifaddrs.
#include "lobby_launcher/StationAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace harbrix {

// Walks the interface list once, sorting addresses into two vectors that are joined after the list
// is freed; a machine with no matching interface gives an empty vector, not nullopt.
std::optional<std::vector<std::uint32_t>> StationAddresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::vector<std::uint32_t> outward;
  std::vector<std::uint32_t> loopback;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may have no address at all, so the null test must come before the family is
    // read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
      continue;
    const std::uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : outward).push_back(address);
  }
  ::freeifaddrs(list);
  outward.insert(outward.end(), loopback.begin(), loopback.end());
  return outward;
}

}  // namespace harbrix

// Endpoint: dotted-quad parsing and formatting.
#include "platform/net/Endpoint.h"

#include <arpa/inet.h>

namespace platform::net {

std::string Endpoint::ToString() const { return FormatIpv4(address) + ":" + std::to_string(port); }

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
  if (text.empty() || text.size() >= INET_ADDRSTRLEN) return std::nullopt;
  // inet_pton needs a terminating zero, which a string_view does not promise, hence the copy.
  const std::string copy(text);
  in_addr parsed{};
  if (::inet_pton(AF_INET, copy.c_str(), &parsed) != 1) return std::nullopt;
  return ntohl(parsed.s_addr);
}

std::string FormatIpv4(std::uint32_t address) {
  in_addr value{};
  value.s_addr = htonl(address);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

}  // namespace platform::net

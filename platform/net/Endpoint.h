// Endpoint: an IPv4 address and port, and the dotted-text form of addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

inline constexpr std::uint32_t kAnyAddress = 0;
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;
inline constexpr std::uint32_t kBroadcastAddress = 0xFFFFFFFF;

// Both numbers in host byte order; the sockets convert at the system call.
struct Endpoint {
  std::uint32_t address = kAnyAddress;
  std::uint16_t port = 0;

  // "a.b.c.d:port".
  std::string ToString() const;
  bool operator==(const Endpoint&) const = default;
};

// A strict dotted quad ("127.0.0.1"); nullopt for anything else, names included.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);
std::string FormatIpv4(std::uint32_t address);

}  // namespace platform::net

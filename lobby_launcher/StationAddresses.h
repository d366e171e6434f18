// StationAddresses: this machine's IPv4 addresses, from its network interfaces.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace harbrix {

// The addresses (host byte order) of the interfaces that are up: those of other machines'
// reach first, in the system's order, then the loopback ones. nullopt when the interface list
// cannot be read.
std::optional<std::vector<std::uint32_t>> StationAddresses();

}  // namespace harbrix

// SecureRandom: bytes from the kernel's random source, for secrets a peer must not guess (unlike
// the project's reproducible stream in Random.h).
#pragma once

#include <cstdint>
#include <span>

namespace platform {

// Fills `out` from the kernel's random source; false (nothing to be used) when it cannot.
[[nodiscard]] bool FillSecureRandom(std::span<std::uint8_t> out);

}  // namespace platform

// SecureRandom: the kernel's random bytes through getrandom.
#include "platform/random/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

// Fills the span piece by piece, since getrandom may return fewer bytes than asked; a signal only
// repeats the call, while a failure can leave earlier bytes written.
bool FillSecureRandom(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace platform

// The global random stream; the C runtime starts it at seed 1 and so do we.
#include "platform/random/Random.h"

namespace platform {
namespace {

RandomStream& globalStream() {
  static RandomStream stream(1);
  return stream;
}

}  // namespace

void SeedRandom(uint32_t seed) { globalStream().Seed(seed); }

int NextRandom() { return globalStream().Next(); }

}  // namespace platform

// ModuleLock: the module's lock count. Process-wide state of this module: the count itself.
#include "platform/com/ModuleLock.h"

#include <atomic>

namespace platform::com {

namespace {

std::atomic<int32_t>& Counter() {
  static std::atomic<int32_t> count{0};
  return count;
}

}  // namespace

void ModuleLock::Lock() { ++Counter(); }
void ModuleLock::Unlock() { --Counter(); }
int32_t ModuleLock::Count() { return Counter().load(); }

}  // namespace platform::com

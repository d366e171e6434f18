// ModuleLock: the lock count of a module (a loaded server library or the program itself), which
// says whether the module may be unloaded.
#pragma once

#include <cstdint>

namespace platform::com {

// One count per module: every server library links its own copy of this layer with its symbols
// kept private, so each library counts its own objects and locks. Living objects, LockServer
// calls and outside references to the class factory each hold one lock. Safe from any thread.
class ModuleLock {
 public:
  static void Lock();
  static void Unlock();
  // The module may be unloaded when this is 0.
  static int32_t Count();
};

}  // namespace platform::com

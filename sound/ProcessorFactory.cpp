// The output processor factory.
#include "sound/ProcessorFactory.h"

#include <new>

#include "sound/CProcDSound.h"
#include "sound/CProcDSound3D.h"
#include "sound/CProcPlayer.h"

namespace sound {

// Maps a kind number to a newly allocated processor; the nothrow form turns a failed allocation
// into null, the same answer an unknown kind gets.
CProcessor* CreateOutputProcessor(uint16_t kind) {
  switch (kind) {
    case kOutputPlain: return new (std::nothrow) CProcDSound();
    case kOutput3D: return new (std::nothrow) CProcDSound3D();
    case kOutputPlayer: return new (std::nothrow) CProcPlayer();
    default: return nullptr;
  }
}

}  // namespace sound

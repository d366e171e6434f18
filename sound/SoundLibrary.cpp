// The sound library's process-wide state.
#include "sound/SoundLibrary.h"

namespace sound {

namespace {
// Keeps the engine and the device as plain pointers behind getters and setters that take no lock,
// plus one recursive mutex built by the first call that asks for it.
CSoundEngine* g_engine = nullptr;
platform::audio::AudioDevice* g_device = nullptr;
}  // namespace

CSoundEngine* GetLibraryEngine() { return g_engine; }
void SetLibraryEngine(CSoundEngine* engine) { g_engine = engine; }

platform::audio::AudioDevice* GetLibraryDevice() { return g_device; }
void SetLibraryDevice(platform::audio::AudioDevice* device) { g_device = device; }

std::recursive_mutex& LibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace sound

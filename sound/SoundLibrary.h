// SoundLibrary: process-wide state of the sound library: the sound engine that owns it, the audio device its
// output processors make buffers on, and the one lock of its processing passes.
// Global state: the three below, set and cleared by the sound engine (Init and destructor).
#pragma once

#include <mutex>

class CSoundEngine;

namespace platform::audio {
class AudioDevice;
}

namespace sound {

// The sound engine running the library, or null before its Init; sound objects do nothing
// without it. The library does not own it.
CSoundEngine* GetLibraryEngine();
void SetLibraryEngine(CSoundEngine* engine);

// The device output processors create their buffers on, or null: then no buffer can be made and
// sounds stay silent. The library does not own it.
platform::audio::AudioDevice* GetLibraryDevice();
void SetLibraryDevice(platform::audio::AudioDevice* device);

// Held around each processing step an asynchronous processor hands on to the rest of its chain,
// and while the player processor releases its buffer. Recursive, as the processing that runs
// under it may reach it again.
std::recursive_mutex& LibraryLock();

}  // namespace sound

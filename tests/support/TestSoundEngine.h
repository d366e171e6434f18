// TestSoundEngine: test helper: the sound engine as the main engine's factory makes it, on the output
// the test chose (OpenAL Soft's null output, which CTest's environment selects, or the loopback device
// of a LoopbackAudio), for the tests of sound objects, game sounds and the listener.
#pragma once

#include "sound/CSoundEngine.h"

namespace soundtest {

// A new engine in 3-D mode after its Init, holding one reference for the caller (who checks
// IsInitialised and releases it).
inline CSoundEngine* MakeSoundEngine() {
  auto* engine = new CSoundEngine();
  engine->AddRef();
  engine->SetOutputMode(CSoundEngine::kMode3D);
  engine->Init();
  return engine;
}

}  // namespace soundtest

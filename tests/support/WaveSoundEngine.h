// WaveSoundEngine: test helper: the sound engine as the main engine's factory makes it, on OpenAL Soft's wave
// backend, for the tests of sound objects and game sounds.
#pragma once

#include "sound/CSoundEngine.h"
#include "tests/support/AudioTestBackend.h"

namespace soundtest {

// A new engine in 3-D mode after its Init, holding one reference for the caller (who checks
// IsInitialised and releases it).
inline CSoundEngine* MakeWaveEngine() {
  platform::audio::testing::UseWaveBackend();
  auto* engine = new CSoundEngine();
  engine->AddRef();
  engine->SetOutputMode(CSoundEngine::kMode3D);
  engine->Init();
  return engine;
}

}  // namespace soundtest

// CBhvStartSound: the one-frame start of a scene sound.
#include "simulation/behaviours/CBhvStartSound.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjBhv.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj.h"

// Starts the host's sound on the first frame that has both a sound engine and a host, then takes
// itself off the host's active behaviours. Restoring the state activates it again, so the sound
// starts anew.
DEFINE_CLASS_RECORD(CBhvStartSound, CBhv)

namespace {

constexpr char kDefaultName[] = "BhvActiveSound";

}  // namespace

CBhvStartSound::CBhvStartSound() {
  SetName(kDefaultName);
  AcceptHostClass(framework::ClassIdOf("C3DSound"));
  AcceptHostClass(framework::ClassIdOf("CGenericSound"));
}

int CBhvStartSound::Process() {
  CObjBhv* host = GetHost();
  if (CSoundEngine::Instance() == nullptr || host == nullptr) return 0;
  if (host->IsKindOf(CSound::ClassRecord()->classId) != 0) {
    if (CSoundObj* sound = static_cast<CSound*>(host)->GetSoundObject()) sound->Play(m_loop != 0, true);
  }
  // Reached even when nothing could be played, so a host without a sound object is not tried again
  // every frame. The early return above leaves the behaviour active instead.
  host->DeactivateBehaviour(this);
  return 1;
}

int CBhvStartSound::SaveState() { return GetHost() != nullptr ? 1 : 0; }

int CBhvStartSound::RestoreState() {
  if (GetHost() == nullptr) return 0;
  GetHost()->ActivateBehaviour(this);
  return 1;
}

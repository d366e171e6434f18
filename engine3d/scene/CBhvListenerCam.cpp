// CBhvListenerCam: the listener following the current camera.
#include "engine3d/scene/CBhvListenerCam.h"

#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/nod/CNodClassRecord.h"
#include "sound/CSoundEngine.h"

// Copies the current camera's world position and axes to the sound engine's listener each time
// Process runs. The constructor decides which host class is accepted, from the scene current at
// that moment. Nothing is kept between calls, so a change of camera takes effect at the next one.
DEFINE_CLASS_RECORD(CBhvListenerCam, CBhv)

using framework::CVect3;

namespace {

// Takes its argument by value, so the caller's vector keeps its sign: (1, 2, 3) gives (1, 2, -3).
CVect3 Mirrored(CVect3 v) {
  v.z = -v.z;
  return v;
}

}  // namespace

CBhvListenerCam::CBhvListenerCam() {
  const CRender* render = CRender::GetCurrent();
  if (render != nullptr && render->GetScene() != nullptr) {
    AcceptHostClass(render->GetScene()->GetClassId());
  }
}

int CBhvListenerCam::Process() {
  CSoundEngine* sound = CSoundEngine::Instance();
  CCamera* camera = GetCurrentCamera();
  if (sound == nullptr || camera == nullptr) {
    return 0;
  }
  CVect3 position;
  camera->GetPosition(&position, framework::kWorldFrame);
  sound->SetListenerPosition(Mirrored(position));
  // A camera without a frame looks along +Z with +Y up.
  CVect3 direction(0.0f, 0.0f, 1.0f);
  // These defaults survive when the camera has no frame, since GetAxes then leaves its outputs
  // alone.
  CVect3 up(0.0f, 1.0f, 0.0f);
  camera->GetAxes(&direction, &up, framework::kWorldFrame);
  sound->SetListenerOrientation(Mirrored(direction), Mirrored(up));
  return 1;
}

// The listener behaviour on OpenAL Soft's loopback device: a placed sound on the current camera's
// left is heard in the left channel, and in the right once the camera has turned about; without a
// sound engine or a current camera it does nothing, and without a scene it takes no host.
#include "engine3d/scene/CBhvListenerCam.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>

#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/tests/SceneTestSupport.h"
#include "platform/fs/Fs.h"
#include "sound/CProcDSound3D.h"
#include "sound/CSoundObj3D.h"
#include "tests/support/AudioTestBackend.h"
#include "tests/support/TestSoundEngine.h"
#include "tests/support/WaveFiles.h"

namespace scene_test {
namespace {

namespace audio = platform::audio::testing;

class ListenerTest : public SceneFixture {
 protected:
  // Plays a looping tone placed at scene (3, 0, 0) while the current camera, at the origin, looks
  // along +Z turned by `heading` about the vertical; the left and right loudness heard.
  std::pair<double, double> HearFromCamera(float heading) {
    const std::string tone = (Base() / "tone.wav").string();
    EXPECT_TRUE(
        platform::fs::WriteFileAtomic(tone, soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(1000))));
    audio::LoopbackAudio output;
    CSoundEngine* engine = soundtest::MakeSoundEngine();
    EXPECT_TRUE(engine->IsInitialised());
    CGMRepere* frame = NewFrame("eye");
    auto* camera = new CGMCamera();
    camera->AddRef();
    camera->AttachToFrame(frame);
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    RegisterCamera(camera);
    SetCurrentCamera(camera);

    CBhvListenerCam listener;
    EXPECT_EQ(listener.Process(), 1);
    auto* sound = new CSoundObj3D();
    sound->AddRef();
    EXPECT_EQ(sound->Open(tone, CSoundObj::kModePlain), 0);
    EXPECT_EQ(sound->Load(), 0);
    static_cast<CProcDSound3D*>(sound->GetOutput())
        ->SetPosition(CVect3(3.0f, 0.0f, 0.0f), platform::audio::Apply::Deferred);
    engine->Run();  // commits the listener and the sound's place
    sound->Play(true, true);
    EXPECT_TRUE(output.Render(0.2));
    sound->Release();
    engine->Release();  // closes the device, before the loopback output goes
    frame->Release();
    const auto heard = output.Take();
    return {audio::Rms(heard, 0, 0, heard.size() / 2), audio::Rms(heard, 1, 0, heard.size() / 2)};
  }
};

TEST_F(ListenerTest, ASoundOnTheCamerasLeftIsLouderLeftAndRightOnceTheCameraTurnsAbout) {
  const auto [leftAhead, rightAhead] = HearFromCamera(0.0f);
  EXPECT_GT(leftAhead, 100.0);
  EXPECT_GT(leftAhead, 2 * rightAhead);
  const auto [leftTurned, rightTurned] = HearFromCamera(std::numbers::pi_v<float>);
  EXPECT_GT(rightTurned, 100.0);
  EXPECT_GT(rightTurned, 2 * leftTurned);
}

TEST_F(ListenerTest, NothingHappensWithoutASoundEngineOrACurrentCamera) {
  CBhvListenerCam listener;
  EXPECT_EQ(listener.Process(), 0) << "no sound engine";
  CSoundEngine* engine = soundtest::MakeSoundEngine();
  EXPECT_EQ(listener.Process(), 0) << "no camera";
  engine->Release();
}

TEST_F(ListenerTest, MadeWithoutASceneItTakesNoHost) {
  CGMRepere* frame = NewFrame();
  {
    CBhvListenerCam listener;
    EXPECT_FALSE(listener.CanAttachTo(frame));
  }
  // With a scene, the scene's class is its host.
  factory.makers[framework::ClassIdOf("CScene")] = [] { return new CScene(); };
  auto* render = new CGMRender();
  render->AddRef();
  CScene* scene = render->CreateScene(0, 0, 0, 0);
  ASSERT_NE(scene, nullptr);
  CBhvListenerCam listener;
  EXPECT_TRUE(listener.CanAttachTo(scene));
  EXPECT_FALSE(listener.CanAttachTo(frame));
  render->Release();
  frame->Release();
}

}  // namespace
}  // namespace scene_test

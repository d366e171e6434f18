// The start-sound behaviour: it plays its host sound looped once per activation, switches off,
// stays on without a sound engine, and a restored state switches it on again.
#include "simulation/behaviours/CBhvStartSound.h"

#include <gtest/gtest.h>

#include "platform/fs/Fs.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/TestSoundEngine.h"
#include "tests/support/WaveFiles.h"

namespace {

using namespace behaviour_test;

// The archive manager's sound lookup: every name is the one wave file of the test.
class OneWaveFile : public framework::DataFileLink {
 public:
  // Writes the path alone and leaves the other outputs as the caller had them. The name is
  // ignored, so the tests' "ambience" leads to the file SetUp wrote.
  bool FindResource(std::string&, int*, std::string& path, std::string*) override {
    path = "ambience.wav";
    return true;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return stdfs::current_path().string() + "/"; }
};

class CBhvStartSoundTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    const auto bytes = soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(1000));
    ASSERT_TRUE(platform::fs::WriteFileAtomic(Base() / "ambience.wav", bytes));
    // The link is a plain pointer to a member of this fixture, so TearDown has to take it out
    // before the fixture goes.
    framework::InstallDataFiles(&files);
  }
  void TearDown() override {
    // The sound is dropped before the engine it plays through. The engine stays null in tests that
    // make none.
    sound.Reset();
    if (engine != nullptr) engine->Release();
    CSound::ClearRegistry();
    framework::InstallDataFiles(nullptr);
    BehaviourFixture::TearDown();
  }
  // Adds and activates the behaviour without running it; the sound starts when the behaviour is
  // next processed.
  CBhvStartSound* Attach() {
    auto* start = MadeWithReference<CBhvStartSound>();
    EXPECT_TRUE(sound->AddBehaviour(start));
    sound->ActivateBehaviour(start);
    return start;
  }

  OneWaveFile files;
  CSoundEngine* engine = nullptr;
  NodRef<CGenericSound> sound = NodRef<CGenericSound>::Adopt(new CGenericSound());
};

TEST_F(CBhvStartSoundTest, ItAcceptsOnlyTheTwoSoundKinds) {
  CBhvStartSound start;
  EXPECT_EQ(start.GetName(), "BhvActiveSound");
  EXPECT_TRUE(start.CanAttachTo(sound.Get()));
  CObjBhv other;
  EXPECT_FALSE(start.CanAttachTo(&other));
}

TEST_F(CBhvStartSoundTest, ItPlaysTheSoundOnceAndSwitchesOffUntilRestored) {
  engine = soundtest::MakeSoundEngine();
  ASSERT_TRUE(engine->IsInitialised());
  ASSERT_EQ(sound->OpenSound("ambience", 0), 0);
  ASSERT_NE(sound->GetSoundObject(), nullptr);
  // Opened and loaded beforehand, so that the behaviour's one run finds something it can play.
  ASSERT_EQ(sound->GetSoundObject()->Load(), 0);
  CBhvStartSound* start = Attach();
  sound->ProcessBehaviours();
  EXPECT_TRUE(sound->GetSoundObject()->IsPlaying());
  EXPECT_FALSE(start->IsActive());

  // Stopping the sound by hand shows that the behaviour is really off: another frame does not
  // start it again.
  sound->GetSoundObject()->Stop();
  sound->ProcessBehaviours();
  EXPECT_FALSE(sound->GetSoundObject()->IsPlaying());
  // The state is saved while the behaviour is off, yet restoring switches it on, so a restart
  // plays the sound again.
  EXPECT_EQ(start->SaveState(), 1);
  EXPECT_EQ(start->RestoreState(), 1);
  EXPECT_TRUE(start->IsActive());
  sound->ProcessBehaviours();
  EXPECT_TRUE(sound->GetSoundObject()->IsPlaying());
}

TEST_F(CBhvStartSoundTest, ASoundWithoutASoundObjectStillSwitchesOff) {
  engine = soundtest::MakeSoundEngine();
  CBhvStartSound* start = Attach();
  // Having nothing to play still counts as done: it answers 1 and does not try again each frame.
  EXPECT_EQ(start->Process(), 1);
  EXPECT_FALSE(start->IsActive());
}

TEST_F(CBhvStartSoundTest, WithoutASoundEngineItStaysOnAndAnswersFalse) {
  // The engine is reached through a global instance, so one left over from another test would
  // spoil this case.
  ASSERT_EQ(CSoundEngine::Instance(), nullptr);
  CBhvStartSound* start = Attach();
  EXPECT_EQ(start->Process(), 0);
  // Staying on lets a later frame try again once an engine exists.
  EXPECT_TRUE(start->IsActive());
  // A behaviour with no host has no state to save or restore, and answers 0 to both.
  CBhvStartSound loose;
  EXPECT_EQ(loose.SaveState(), 0);
  EXPECT_EQ(loose.RestoreState(), 0);
}

}  // namespace

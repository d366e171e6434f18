// Test support of the boat, sail and crew tests: the scene fixture with the factory rows of the
// simulation's classes and of a stand-in graphics class, a model lookup that finds every name
// the test lists, a constant wind view, doubles of the links (race session, overlay, network,
// graphics, sail animation), a boat that notes its events, a hosted network session, a boat on a
// frame, and a scripted game clock step.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "network/NetFunctions.h"
#include "platform/net/UdpSocket.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "simulation/polars/CVPP.h"
#include "simulation/weather/CMeteoView.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/PolarBuilder.h"
#include "tests/support/FreePort.h"
#include "tests/support/SimulationLinkDoubles.h"
#include "tests/support/TestSoundEngine.h"
#include "tests/support/WaveFiles.h"

namespace simulation_test {

using framework::CVect3;

inline constexpr float kPi = 3.14159265f;

// A graphics object of one part (without a mesh), as a model file's would be built: it takes the
// file's title as its name.
class ModelGraphic : public CObjGFX {
 public:
  ModelGraphic() {
    auto* part = new CBoneGFX();
    part->SetName("Bone 1");
    AddPart(part);
  }
  // The part's visible flag.
  bool Shown() { return GetFirstPart()->GetVisibleFlag(); }
  CVect3 Scale() {
    CVect3 scale;
    GetScale(&scale);
    return scale;
  }
};

// The archive manager's data lookup: "data/corvane/<name>.mdt" for the models listed, and
// "data/sound/<name>.wav" for the sounds listed when a sound (kind 4) is asked for.
class ModelFiles : public framework::DataFileLink {
 public:
  static constexpr int kSoundKind = 4;
  bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) override {
    CObjGDB::StripPath(name);
    path.clear();
    const bool sound = kind != nullptr && *kind == kSoundKind;
    if (sound ? sounds.count(name) == 0 : models.count(name) == 0) {
      return false;
    }
    path = (sound ? "data/sound/" : "data/corvane/") + name + (sound ? ".wav" : ".mdt");
    if (kind != nullptr && !sound) *kind = 2;
    if (extension != nullptr) *extension = sound ? ".wav" : ".mdt";
    return true;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return std::filesystem::current_path().string() + "/"; }
  std::set<std::string> models;
  std::set<std::string> sounds;
};

// Game sounds loaded on the sound engine (OpenAL Soft's null output), each ten seconds long so
// that one started stays playing until stopped: by default the six sounds of the boat's commands.
class BoatSounds {
 public:
  static constexpr std::array<const char*, 6> kNames{"PreparerSpi", "HisserSpi", "AffalerSpi",
                                                     "rangerSpi",   "choquer",   "border"};

  BoatSounds(ModelFiles& files, const std::filesystem::path& base,
             std::vector<std::string> names = std::vector<std::string>(kNames.begin(), kNames.end()))
      : m_engine(soundtest::MakeSoundEngine()), m_names(std::move(names)) {
    std::filesystem::create_directories(base / "data" / "sound");
    const auto wave = soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(10000));
    for (const std::string& name : m_names) {
      std::ofstream(base / "data" / "sound" / (name + ".wav"), std::ios::binary)
          .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
      files.sounds.insert(name);
      NodRef<CGenericSound> sound = NodRef<CGenericSound>::Adopt(new CGenericSound());
      EXPECT_EQ(sound->Init(name.c_str(), nullptr), 0);
      EXPECT_EQ(sound->GetSoundObject()->Load(), 0);
      m_sounds.push_back(std::move(sound));
    }
  }
  ~BoatSounds() {
    m_sounds.clear();
    CSound::ClearRegistry();
    m_engine->Release();
  }
  BoatSounds(const BoatSounds&) = delete;
  BoatSounds& operator=(const BoatSounds&) = delete;

  // The sounds playing now, in the order of the names; then every sound is stopped.
  std::vector<std::string> TakePlaying() {
    std::vector<std::string> playing;
    for (const std::string& name : m_names) {
      if (IsPlaying(name)) {
        playing.push_back(name);
        StopSoundByName(name.c_str());
      }
    }
    return playing;
  }
  bool IsPlaying(const std::string& name) const {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
      if (m_names[i] == name) return m_sounds[i]->GetSoundObject()->IsPlaying() != 0;
    }
    return false;
  }

 private:
  CSoundEngine* m_engine;
  std::vector<std::string> m_names;
  std::vector<NodRef<CGenericSound>> m_sounds;
};

// The wind view of one wind everywhere: a weather view of kind 0 without zones that is never
// stepped, so it answers its base wind (less the boats' shadows). It leaves the wind view's slot
// when it goes.
class ConstantWind {
 public:
  ConstantWind(float direction, float speed) {
    view->SetKind(CMeteoView::kKindWind);
    view->SetBaseDirection(direction);
    view->SetBaseSpeed(speed);
  }

 private:
  NodRef<CMeteoView> view = NodRef<CMeteoView>::Adopt(new CMeteoView());
};

using test_support::OverlayDouble;
using test_support::RaceDouble;
using test_support::ScopedLink;

// A boat that notes the events it sends through its network hook.
class EventBoat : public CBateau {
 public:
  int SendNetMessage(std::uint32_t to, int type, std::intptr_t) override {
    events.push_back(type);
    return 0;
  }
  std::vector<int> events;
};

// A network session hosted on the loopback by a network engine of the test, which is the session's
// host while it lives.
class HostedSession {
 public:
  HostedSession() {
    m_engine->SetTransportSettings({test_support::FreeUdpPort(), platform::net::kLoopbackAddress});
    m_engine->SetSidePort(test_support::FreeUdpPort());
    NetConnect();
    NetSelectProvider(m_engine->GetSelectedProvider());
    EXPECT_EQ(NetOpenSession(1, 0, 0, 0, 0), 1);
    EXPECT_EQ(m_engine->GetSessionRole(), SessionRole::kHost);
  }
  ~HostedSession() { m_engine->Close(); }
  HostedSession(const HostedSession&) = delete;
  HostedSession& operator=(const HostedSession&) = delete;

 private:
  NodRef<CDPlayEngine> m_engine = NodRef<CDPlayEngine>::Adopt(new CDPlayEngine());
};

inline void ExpectNear(const CVect3& actual, const CVect3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The behaviour fixture with the ship folder, the factory rows of the engine-side frame, the boat,
// sail, ship movement, crew and members and of the graphics classes (a ModelGraphic), the model
// lookup, and a clock stepped by hand. The registries are emptied afterwards.
class SimulationFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    Make<CGMRepere>(framework::ClassIdOf("CRepere"));
    std::filesystem::create_directories(Base() / "atom" / "ship");
    folders.folders[1] = "atom/ship/";
    Make<CBateau>(framework::ClassIdOf("CBateau"));
    Make<CVoile>(framework::ClassIdOf("CVoile"));
    Make<CBhvShipMovement>(framework::ClassIdOf("CBhvShipMovement"));
    Make<CEquipe>(framework::ClassIdOf("CEquipe"));
    Make<CEquipier>(framework::ClassIdOf("CEquipier"));
    // Graphics of either class are made as model graphics; the test keeps one reference of its own.
    for (const std::uint32_t graphic : {framework::ClassIdOf("CCorvaneGFX"), framework::ClassIdOf("CObjGFX")}) {
      factory.makers[graphic] = [this] {
        ModelGraphic* made = graphics.emplace_back(new ModelGraphic());
        made->AddRef();
        return made;
      };
    }
    Make<CBoneGFX>(framework::ClassIdOf("CBoneGFX"));
    framework::InstallDataFiles(&models);
    framework::TheGameClock().FrameTime = 0;
  }
  void TearDown() override {
    for (CNod* node : m_held) node->Release();
    m_held.clear();
    ReleaseMadeGraphics();
    framework::InstallDataFiles(nullptr);
    framework::TheGameClock().FrameTime = 0;
    CBateau::ClearBoats();
    CObjQRN::ClearRegistry();
    CObjGDB::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  template <class T>
  void Make(std::uint32_t classId) {
    factory.makers[classId] = [] { return new T(); };
  }
  // Keeps one reference until the end of the test.
  template <class T>
  T* Hold(T* node) {
    node->AddRef();
    m_held.push_back(node);
    return node;
  }
  // A root frame (held by the test) with a boat frame below it holding a new boat (the frame holds
  // it), added under the root once the boat is on it, so the boat has joined the registry.
  template <class Boat = CBateau>
  Boat* BoatOnFrame(float heading = 0.0f, const char* name = "boat") {
    CGMRepere* root = Hold(new CGMRepere());
    CGMRepere* frame = Hold(new CGMRepere());
    frame->SetAngles(0.0f, heading, 0.0f, -1, false);
    auto* boat = new Boat();
    boat->AddRef();
    boat->SetName(name);
    frame->SetAttachedObject(boat);
    root->AddChildFrame(frame);
    return boat;
  }
  static CRepere* FrameOf(CObjQRN* object) { return CRepere::FromLink(object->GetFrame()); }
  static CVect3 Position(CObjQRN* object) {
    CVect3 p;
    object->GetFrame()->GetPosition(&p, framework::kWorldFrame);
    return p;
  }
  static CVect3 Angles(CObjQRN* object) {
    CVect3 a;
    object->GetFrame()->GetAngles(&a, -1);
    return a;
  }
  // Sets the frame time the next steps read, in milliseconds.
  static void FrameTime(int ms) { framework::TheGameClock().FrameTime = ms; }
  // Releases the graphics the factory made and the tests listed. The game objects that listed them
  // keep the factory's reference for the 3-D engine, which owns graphics; the test stands in for
  // it once every object is gone.
  void ReleaseMadeGraphics() {
    for (ModelGraphic* graphic : graphics) {
      while (graphic->GetRefCount() > 1) graphic->Release();
      graphic->Release();
    }
    graphics.clear();
    factory.made.clear();
  }

  ModelFiles models;
  // The graphics the factory made, in order.
  std::vector<ModelGraphic*> graphics;

 private:
  std::vector<CNod*> m_held;
};

using test_support::MakePolar;

}  // namespace simulation_test

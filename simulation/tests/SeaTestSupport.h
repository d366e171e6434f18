// SeaTestSupport: test support of the sea's tests: hand-made sea and wake grids behind a graphics
// object, a model lookup and factory rows for the sea's classes, seas and frames made as a site
// would make them, the game clock stepped by hand, real weather views and the splash sound.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/MessageIds.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"
#include "simulation/tests/WeatherTestSupport.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundObj.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/TestSoundEngine.h"
#include "tests/support/WaveFiles.h"

namespace sea_test {

using framework::CVect3;
inline constexpr float kPi = std::numbers::pi_v<float>;

// A Corvane object made by hand: `rings` rows of `points` points (what the sea's rings are
// written into) and, as its tessellated vertices, a grid of `columns` x `rows` vertices in the
// plane y = 0, `spacing` metres apart and centred on the origin. It is disabled, so nothing
// re-tessellates it; its bone mesh copies the grid.
class HandGrid {
 public:
  HandGrid(int columns, int rows, float spacing, int rings = 4, int points = 8)
      : node(&TheCorvaneEngine().Core()),
        mesh(NodRef<CBoneMesh>::Adopt(new CBoneMesh(&node, nullptr))) {
    node.flags = CCorvaneObject::kDisabled;
    for (int i = 0; i < rings; ++i) {
      auto* row = new CCorvaneRow(&TheCorvaneEngine().Core());
      row->AllocateRowPoints(points);
      row->v = 0.5f;
      node.AddRow(row);
    }
    node.tessColumns = columns - 1;
    node.tessRows = rows - 1;
    vertices.resize(static_cast<std::size_t>(columns * rows));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        CorvaneVertex& v = vertices[static_cast<std::size_t>(r * columns + c)];
        v.x = (static_cast<float>(c) - 0.5f * static_cast<float>(columns - 1)) * spacing;
        v.z = (static_cast<float>(r) - 0.5f * static_cast<float>(rows - 1)) * spacing;
        v.ny = 1.0f;
      }
    }
    node.vertexBuffer = vertices.data();
    node.vertexCount = node.vertexCapacity = columns * rows;
    mesh->UpdateVertices();
  }
  ~HandGrid() {
    mesh.Reset();
    node.vertexBuffer = nullptr;
  }
  HandGrid(const HandGrid&) = delete;
  HandGrid& operator=(const HandGrid&) = delete;

  CCorvaneObject node;
  std::vector<CorvaneVertex> vertices;
  NodRef<CBoneMesh> mesh;
};

// The graphics object a model file gives: one part bound to the hand grid its path names.
class GridGraphic : public CObjGFX {
 public:
  explicit GridGraphic(std::map<std::string, HandGrid*>& grids) : m_grids(grids) {}
  int CreateFromName(const char* path) override {
    const auto it = m_grids.find(std::filesystem::path(path).stem().string());
    if (it == m_grids.end()) {
      return 1;
    }
    auto* part = new CBoneGFX();
    AddPart(part);
    part->BindToNode(it->second->mesh.Get(), "Bone 1");
    SetName(path);
    return 0;
  }

 private:
  std::map<std::string, HandGrid*>& m_grids;
};

// The archive manager's lookup: "data/corvane/<name>.mdx" for the models listed, and
// "data/sound/<name>.wav" for the sounds listed when a sound (kind 4) is asked for.
class ModelFiles : public framework::DataFileLink {
 public:
  static constexpr int kSoundKind = 4;
  bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) override {
    name = std::filesystem::path(name).stem().string();
    path.clear();
    const bool sound = kind != nullptr && *kind == kSoundKind;
    if ((sound ? sounds : models).count(name) == 0) {
      return false;
    }
    path = (sound ? "data/sound/" : "data/corvane/") + name + (sound ? ".wav" : ".mdx");
    if (kind != nullptr && !sound) *kind = 2;
    if (extension != nullptr) *extension = sound ? ".wav" : ".mdx";
    return true;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return std::filesystem::current_path().string() + "/"; }

  std::set<std::string> models;
  std::set<std::string> sounds;
};

// The main engine's wake texture.
class WakeTextureEngine : public simulation::MainEngineLink {
 public:
  CNod* GetWakeTexture() override { return texture.Get(); }
  NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
};

// Real weather views as the sea asks them: views, zones and points on frames of a tree it holds,
// corners at world (x, 0, z). A view takes its kind's slot when placed and leaves it when the tree
// goes with the helper.
class SeaWeatherViews {
 public:
  // A view of that kind (CMeteoView::kKindWind or kKindCurrent) with its base wind, shifts off,
  // over the 10 km square round the origin.
  CMeteoView* PlaceView(int kind, float direction, float speed) {
    auto* view = new CMeteoView();
    view->SetKind(kind);
    view->SetBaseSpeed(speed);
    view->SetBaseDirection(direction);
    CMeteoView::ShiftSettings shifts;
    shifts.on = false;
    view->SetShiftSettings(shifts);
    view->SetSizeX(kSide);
    view->SetSizeZ(kSide);
    return weather_test::PlaceOnNewFrame(view, m_root.Get(), -0.5f * kSide, -0.5f * kSide);
  }
  // A drifting (adding) zone of base speed 5 over the same square below the view, with one point
  // of `speed` at the origin, then the view's chain of drifting zones built again.
  void PlaceGust(CMeteoView* view, float speed) {
    auto* zone = new CMeteoElt();
    zone->SetMode(CMeteoElt::kModeAdding);
    zone->SetBaseSpeed(5.0f);
    zone->SetSizeX(kSide);
    zone->SetSizeZ(kSide);
    weather_test::PlaceOnNewFrame(zone, CRepere::FromLink(view->GetFrame()), -0.5f * kSide, -0.5f * kSide);
    weather_test::PlaceOnNewFrame(new CMeteoPoint(), CRepere::FromLink(zone->GetFrame()), 0.0f, 0.0f)->SetStrength(speed);
    view->BuildMovingList();
  }

 private:
  static constexpr float kSide = 10000.0f;
  NodRef<CGMRepere> m_root = NodRef<CGMRepere>::Adopt(new CGMRepere());
};

inline void ExpectNearVector(const CVect3& actual, const CVect3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The game clock's values set by hand: the frame's length and the game and race start times (ms).
inline void SetClock(int frameMs, int gameMs, int raceStartMs = 0) {
  framework::GameClock& clock = framework::TheGameClock();
  clock.FrameTime = frameMs;
  clock.GameTime = gameMs;
  clock.RaceStartTime = raceStartMs;
}

// The fixture: the buoy folder, the model lookup and the factory rows of the sea's classes, the
// engine-side frame and camera; registries, links and the clock are emptied afterwards.
class SeaFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    std::filesystem::create_directories(Base() / "atom" / "bouee");
    std::filesystem::create_directories(Base() / "atom" / "camera");
    folders.folders[6] = "atom/bouee/";
    folders.folders[3] = "atom/camera/";
    framework::InstallDataFiles(&files);
    Make<CGMRepere>(framework::ClassIdOf("CRepere"));
    Make<CGMCamera>(framework::ClassIdOf("CCamera"));
    Make<CScene>(framework::ClassIdOf("CScene"));
    Make<CMer>(framework::ClassIdOf("CMer"));
    Make<CBhvMer>(framework::ClassIdOf("CBhvMer"));
    Make<CBhvAssiette>(framework::ClassIdOf("CBhvAssiette"));
    Make<CBouee>(framework::ClassIdOf("CBouee"));
    Make<CMerTraine>(framework::ClassIdOf("CMerTraine"));
    Make<CBhvTraine>(framework::ClassIdOf("CBhvTraine"));
    Make<CBhvEcume>(framework::ClassIdOf("CBhvEcume"));
    Make<CBhvCameraLinked>(framework::ClassIdOf("CBhvCameraLinked"));
    factory.makers[framework::ClassIdOf("CCorvaneGFX")] = [this] { return new GridGraphic(grids); };
    SetClock(20, 0);
  }
  void TearDown() override {
    simulation::Install<simulation::MainEngineLink>(nullptr);
    framework::InstallDataFiles(nullptr);
    ClearCameraRegistry();
    SetCurrentCameraIndex(0);
    CBouee::Registry().Clear();
    CObjQRN::ClearRegistry();
    CObjGDB::ClearRegistry();
    CBhvMer::ResetFirstFrameRedraw();
    SetClock(0, 0);
    BehaviourFixture::TearDown();
  }

  // A new engine-side frame with one reference for the caller; under parent when given.
  static CGMRepere* NewFrame(const char* name, CGMRepere* parent = nullptr) {
    auto* frame = new CGMRepere();
    frame->AddRef();
    frame->Init(name, parent);
    return frame;
  }

  // A sea built from the model "mer" (the grid) on frame, attached as a composite attaches it.
  CMer* MakeSea(HandGrid& grid, CGMRepere* frame) {
    grids["mer"] = &grid;
    files.models.insert("mer");
    auto* sea = new CMer();
    sea->AddRef();
    EXPECT_EQ(sea->Init("mer", frame), 0);
    sea->HandleMessage(EMSG_ATTACH, reinterpret_cast<std::intptr_t>(frame), reinterpret_cast<std::intptr_t>(frame));
    return sea;
  }

  std::map<std::string, HandGrid*> grids;
  ModelFiles files;

 private:
  template <class T>
  void Make(std::uint32_t classId) {
    factory.makers[classId] = [] { return new T(); };
  }
};

// The splash sound "clapot" as a game sound on the sound engine (OpenAL Soft's null output), ten
// seconds long so that once started it plays until stopped.
class SplashSound {
 public:
  SplashSound(ModelFiles& files, const std::filesystem::path& base) : m_engine(soundtest::MakeSoundEngine()) {
    std::filesystem::create_directories(base / "data" / "sound");
    const auto wave = soundtest::MakeWave(soundtest::Pcm(1, 16), soundtest::ToneBytes(10000));
    std::ofstream(base / "data" / "sound" / "clapot.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    files.sounds.insert("clapot");
    m_sound = NodRef<CGenericSound>::Adopt(new CGenericSound());
    EXPECT_EQ(m_sound->Init("clapot", nullptr), 0);
    EXPECT_EQ(m_sound->GetSoundObject()->Load(), 0);
  }
  ~SplashSound() {
    m_sound.Reset();
    CSound::ClearRegistry();
    m_engine->Release();
  }
  SplashSound(const SplashSound&) = delete;
  SplashSound& operator=(const SplashSound&) = delete;

  // True when the sound plays now; it is stopped.
  bool TakePlaying() {
    const bool playing = m_sound->GetSoundObject() != nullptr && m_sound->GetSoundObject()->IsPlaying() != 0;
    StopSoundByName("clapot");
    return playing;
  }

 private:
  CSoundEngine* m_engine;
  NodRef<CGenericSound> m_sound;
};

}  // namespace sea_test

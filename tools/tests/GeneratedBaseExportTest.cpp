// The generated game folder against the archive manager's composite export and import: a composite
// whose objects use every generated model and sound exports into another base, and loading it
// from another generated base imports what it names, with no error on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CScene.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/fs/Fs.h"
#include "sound/CSound.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/SoundContent.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kModels[] = {"Buoy", "Hull", "Sail"};

// A game sound whose chunk names its sound file, as a loaded one does.
CSound* SoundOfFile(std::string_view file) {
  framework::CMemChunkStream out;
  out.OpenWrite();
  const auto begin = [&out](const char* tag) {
    const std::uint32_t start = out.GetPosition();
    out.BeginChunk(tag, 0);
    out.WriteU16(1);
    return start;
  };
  std::uint32_t start = begin("OBGD");
  out.WriteString("sound");
  out.EndChunk(start);
  const std::uint32_t list = begin("SBHV");
  start = begin("BHVS");
  out.WriteU16(0);
  out.EndChunk(start);
  out.EndChunk(list);
  const std::uint32_t section = begin("SND ");
  start = begin("SNDF");
  out.WriteString(std::string(file));
  out.EndChunk(start);
  out.EndChunk(section);
  framework::CMemChunkStream in;
  in.OpenRead(out.GetData());
  auto* sound = new CSound();
  sound->ReadChunkFrom(&in);
  return sound;
}

// Makes the engine-side frame for every request (a scene's root).
class FrameFactory : public framework::ObjectFactoryLink {
 public:
  int CreateObject(std::uint32_t, CNod** out) override {
    *out = new CGMRepere();
    (*out)->AddRef();
    return 0;
  }
};

// The running scene a composite loads into, as the render manager holds it: its loads recorded
// instead of read; below its root a boat drawn with every generated model, and below that one game
// sound per generated sound. Each frame keeps the reference on its object it is given; a frame
// holds its child frames.
class Scene : public CScene {
 public:
  Scene() {
    FrameFactory factory;
    framework::ObjectFactoryLink* previous = framework::GetObjectFactory();
    framework::InstallObjectFactory(&factory);
    CreateFromName("Scene");
    framework::InstallObjectFactory(previous);
    auto* boatFrame = new CGMRepere();
    auto* boat = new CObjQRN();
    for (std::string_view model : kModels) {
      m_graphics.push_back(NodRef<CObjGFX>::Adopt(new CObjGFX()));
      m_graphics.back()->SetName(std::string(model));
      boat->AddGraphic(m_graphics.back().Get());
    }
    boat->AddRef();
    boatFrame->SetAttachedObject(boat);
    for (std::string_view name : basegen::SoundNames()) {
      auto* frame = new CGMRepere();
      CSound* sound = SoundOfFile(name);
      sound->AddRef();
      frame->SetAttachedObject(sound);
      boatFrame->AddChildFrame(frame);
    }
    GetRoot()->AddChildFrame(boatFrame);
  }
  // The frames go before the graphics their objects list.
  ~Scene() override { Clear(); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::uint32_t Load(std::string_view name) override {
    loads.emplace_back(name);
    return 0;
  }

  std::vector<std::string> loads;

 private:
  // Graphics outlive the objects that list them.
  std::vector<NodRef<CObjGFX>> m_graphics;
};

// The current render manager, holding the scene.
class Render : public CRender {
 public:
  Render() {
    TakeScene(scene);
    scene->AddRef();
  }
  Scene* const scene = new Scene();
};

// Two generated game folders, "Game" (the start folder, whose base the manager opens) and
// "Other"; the working folder comes back afterwards.
class GeneratedBaseExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    for (const stdfs::path& game : {Game(), Other()}) {
      std::string error;
      ASSERT_TRUE(basegen::WriteGameFolder(game, &error)) << error;
    }
    stdfs::current_path(Game());
    manager = new CQRNArchiveMgr();
    manager->AddRef();
    manager->OpenDefaultBase();
  }
  void TearDown() override {
    manager->Release();
    stdfs::current_path(m_previous);
  }

  stdfs::path Game() const { return m_temp.Path() / "Game"; }
  stdfs::path Other() const { return m_temp.Path() / "Other"; }

  // The generated data files the scene names, relative to a base, as found there.
  static std::vector<stdfs::path> SceneFiles(const stdfs::path& base) {
    std::vector<stdfs::path> files;
    for (std::string_view model : kModels) {
      files.push_back(base / "data" / "corvane" / (std::string(model) + ".MDX"));
    }
    for (std::string_view sound : basegen::SoundNames()) {
      files.push_back(base / "data" / "sound" / (std::string(sound) + ".wav"));
    }
    return files;
  }

  static std::vector<std::uint8_t> Bytes(const stdfs::path& file) {
    const auto found = platform::fs::ResolveCaseInsensitive(file);
    const auto bytes = found ? platform::fs::ReadWholeFile(*found) : std::nullopt;
    return bytes ? *bytes : std::vector<std::uint8_t>{};
  }

  NodRef<Render> render = NodRef<Render>::Adopt(new Render());
  Scene& scene = *render->scene;
  CQRNArchiveMgr* manager = nullptr;

 private:
  test_support::TempFolder m_temp;
  stdfs::path m_previous;
};

TEST_F(GeneratedBaseExportTest, ACompositeOfGeneratedModelsExportsEveryFileItNames) {
  // The other base loses its data files first, so each must come over from the game's base.
  for (const stdfs::path& file : SceneFiles(Other() / "base")) ASSERT_TRUE(stdfs::remove(file)) << file;
  ASSERT_EQ(manager->ExportComposite(scene.GetRoot(), (Other() / "base").string()), 0u);
  const std::vector<stdfs::path> exported = SceneFiles(Other() / "base");
  const std::vector<stdfs::path> originals = SceneFiles(Game() / "base");
  CCorvaneEngine engine;
  for (size_t i = 0; i < exported.size(); ++i) {
    SCOPED_TRACE(exported[i].string());
    const std::vector<std::uint8_t> bytes = Bytes(exported[i]);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, Bytes(originals[i]));
    if (i < std::size(kModels)) {
      CCorvaneModel* model = nullptr;
      EXPECT_EQ(CCorvaneModelFile::Load(engine, bytes, &model), 0);
    }
  }
}

TEST_F(GeneratedBaseExportTest, ACompositeOfAnotherGeneratedBaseImportsCleanly) {
  // The game's base lacks one model and one sound, which the import brings back; the files it
  // still holds stay as they are.
  const std::vector<stdfs::path> files = SceneFiles(Game() / "base");
  const std::vector<std::uint8_t> hull = Bytes(files[1]);
  const std::vector<std::uint8_t> sound = Bytes(files.back());
  ASSERT_TRUE(stdfs::remove(files[1]));
  ASSERT_TRUE(stdfs::remove(files.back()));
  std::ofstream(Other() / "base" / "composite" / "Fleet.qrn", std::ios::binary)
      << std::string("SCEN\x0a\x00\x00\x00\x01\x00", 10);
  EXPECT_EQ(manager->LoadComposite((Other() / "base" / "composite" / "Fleet.qrn").string(), false), 0u);
  EXPECT_EQ(scene.loads, std::vector<std::string>{"Fleet"});
  EXPECT_EQ(Bytes(files[1]), hull);
  EXPECT_EQ(Bytes(files.back()), sound);
  for (const stdfs::path& file : files) EXPECT_FALSE(Bytes(file).empty()) << file;
  EXPECT_EQ(stdfs::current_path(), stdfs::canonical(Game() / "base"));
}

}  // namespace

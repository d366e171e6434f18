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
#include "engine3d/scene/CRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/SoundContent.h"
#include "tools/tests/GeneratedFolderCopy.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kModels[] = {"Buoy", "Hull", "Sail"};

// A game object of the composite: drawn with its graphics objects, or standing for a sound.
class GameObject : public CObjQRN {
 public:
  std::string sound;
};

// The scene a composite loads, in the game's own frames: a boat drawn with every generated model,
// and below it one game sound object per generated sound. Each frame keeps the reference on its
// object it is given; the root holds its child frames.
class Scene {
 public:
  Scene() {
    m_root->AddRef();
    auto* boat = new GameObject();
    for (std::string_view model : kModels) {
      m_graphics.push_back(NodRef<CObjGFX>::Adopt(new CObjGFX()));
      m_graphics.back()->SetName(std::string(model));
      boat->AddGraphic(m_graphics.back().Get());
    }
    boat->AddRef();
    m_root->SetAttachedObject(boat);
    for (std::string_view name : basegen::SoundNames()) {
      auto* frame = new CRepere();
      auto* sound = new GameObject();
      sound->sound = name;
      sound->AddRef();
      frame->SetAttachedObject(sound);
      m_root->AddChildFrame(frame);
    }
  }
  ~Scene() { m_root->Release(); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::uint32_t LoadScene(const std::string& name) {
    loads.push_back(name);
    return 0;
  }
  CNod* GetSceneRootFrame() { return m_root; }
  bool GetSoundName(CObjQRN* object, std::string& name) {
    name = static_cast<GameObject*>(object)->sound;
    return !name.empty();
  }

  std::vector<std::string> loads;

 private:
  // Graphics outlive the objects that list them.
  std::vector<NodRef<CObjGFX>> m_graphics;
  CRepere* m_root = new CRepere();
};

// The archive manager that loads and exports the scene above.
class SceneArchive : public CQRNArchiveMgr {
 public:
  explicit SceneArchive(Scene& scene) : m_scene(scene) {}

 protected:
  std::uint32_t LoadScene(const std::string& name) override { return m_scene.LoadScene(name); }
  CNod* GetSceneRootFrame() override { return m_scene.GetSceneRootFrame(); }
  bool GetSoundName(CObjQRN* object, std::string& name) override { return m_scene.GetSoundName(object, name); }

 private:
  Scene& m_scene;
};

// Two generated game folders, "Game" (the start folder, whose base the manager opens) and
// "Other"; the working folder comes back afterwards.
class GeneratedBaseExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    for (const stdfs::path& game : {Game(), Other()}) {
      std::string error;
      ASSERT_TRUE(generated_folder::CopyGameFolder(game, &error)) << error;
    }
    stdfs::current_path(Game());
    manager = new SceneArchive(scene);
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

  Scene scene;
  CQRNArchiveMgr* manager = nullptr;

 private:
  test_support::TempFolder m_temp;
  stdfs::path m_previous;
};

TEST_F(GeneratedBaseExportTest, ACompositeOfGeneratedModelsExportsEveryFileItNames) {
  // The other base loses its data files first, so each must come over from the game's base.
  for (const stdfs::path& file : SceneFiles(Other() / "base")) ASSERT_TRUE(stdfs::remove(file)) << file;
  ASSERT_EQ(manager->ExportComposite(scene.GetSceneRootFrame(), (Other() / "base").string()), 0u);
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

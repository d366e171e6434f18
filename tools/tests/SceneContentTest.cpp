// The generator's scene objects: the menu camera and the two lights load back by their indexed
// titles with their values and root tags, the same bytes on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "engine3d/scene/CAmbientLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/COmniLight.h"
#include "framework/io/CMainCatalog.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/SceneContent.h"

namespace {

namespace stdfs = std::filesystem;

class SceneContentTest : public ::testing::Test {
 protected:
  void SetUp() override { m_start = stdfs::current_path(); }
  void TearDown() override { stdfs::current_path(m_start); }
  // A game folder with the base folders the objects need and an empty name index, then the
  // scene content.
  stdfs::path WriteGame(const std::string& name) {
    const stdfs::path game = m_root.Path() / name;
    stdfs::create_directories(game / "base" / "atom" / "camera");
    stdfs::create_directories(game / "base" / "atom" / "light");
    EXPECT_EQ(framework::CMainCatalog((game / "base" / "main.cat").string()).Save(), 0u);
    std::string error;
    EXPECT_TRUE(basegen::WriteSceneContent(game, &error)) << error;
    EXPECT_EQ(stdfs::current_path(), m_start);
    return game;
  }
  // The titles and bytes of the files of a category folder.
  static std::map<std::string, std::vector<std::uint8_t>> Files(const stdfs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const stdfs::path& file : platform::fs::ListFilesRecursive(folder)) {
      files[file.stem().string()] = platform::fs::ReadWholeFile(folder / file).value_or(std::vector<std::uint8_t>{});
    }
    return files;
  }
  // Loads the object of that title into `object` while the game's archive manager is open.
  template <class T>
  static std::uint32_t LoadFrom(const stdfs::path& game, T& object, const std::string& title) {
    stdfs::current_path(game);
    CQRNArchiveMgr* archive = new CQRNArchiveMgr();
    archive->AddRef();
    archive->OpenDefaultBase();
    const std::uint32_t loaded = object.Load(title);
    archive->Release();
    return loaded;
  }

  test_support::TempFolder m_root;
  stdfs::path m_start;
};

TEST_F(SceneContentTest, TheMenuCameraLoadsBackWithItsLens) {
  const stdfs::path game = WriteGame("game");
  const auto cameras = Files(game / "base" / "atom" / "camera");
  ASSERT_EQ(cameras.size(), 1u);
  const std::string title = cameras.begin()->first;
  std::int32_t id = 0;
  EXPECT_TRUE(CObjGDB::FindIdByName(title, &id));
  CGMCamera camera;
  ASSERT_EQ(LoadFrom(game, camera, title), 0u);
  EXPECT_EQ(camera.GetName(), basegen::kMenuCameraName);
  EXPECT_EQ(camera.GetId(), id);
  EXPECT_FLOAT_EQ(camera.GetNear(), 0.5f);
  EXPECT_FLOAT_EQ(camera.GetFar(), 20000.0f);
  EXPECT_FLOAT_EQ(camera.GetFov(), 0.9f);
  EXPECT_EQ(std::string(cameras.begin()->second.begin(), cameras.begin()->second.begin() + 4), "CAME");
}

TEST_F(SceneContentTest, TheLightsAreAnAmbientAndAnOmniLight) {
  const stdfs::path game = WriteGame("game");
  const auto lights = Files(game / "base" / "atom" / "light");
  ASSERT_EQ(lights.size(), 2u);
  std::map<std::string, std::string> rootByName;
  for (const auto& [title, bytes] : lights) {
    COmniLight light;
    ASSERT_EQ(LoadFrom(game, light, title), 0u) << title;
    EXPECT_FLOAT_EQ(light.GetRange(), 300.0f);
    rootByName[light.GetName()] = std::string(bytes.begin(), bytes.begin() + 4);
  }
  EXPECT_EQ(rootByName, (std::map<std::string, std::string>{{basegen::kAmbientLightName, "LIAM"},
                                                            {basegen::kOmniLightName, "LIOM"}}));
}

TEST_F(SceneContentTest, EveryRunWritesTheSameFiles) {
  const stdfs::path first = WriteGame("first");
  const stdfs::path second = WriteGame("second");
  for (const char* folder : {"atom/camera", "atom/light"}) {
    EXPECT_EQ(Files(first / "base" / folder), Files(second / "base" / folder)) << folder;
  }
}

}  // namespace

// ArchiveTestSupport: test support of the archive manager: a start folder with a base tree in a temporary folder, and
// test doubles for the engine services the manager calls (factory, scene, frames loaded, game
// objects, sounds); textures are real ones over small image files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/detail/ArchivePaths.h"
#include "engine3d/textures/CTexture.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/io/CPakWriter.h"
#include "framework/io/Catalogs.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/fs/Fs.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempFolder.h"

namespace archive_test {

namespace stdfs = std::filesystem;

// Writes a file, making its folders.
inline void WriteFile(const stdfs::path& path, std::string_view text) {
  stdfs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// What a test writes for a data file: a loadable image when it is a texture's ".tga" or ".bmp"
// (with `text` after its pixels, telling files apart), else `text` itself.
inline std::string DataBytes(std::string_view relative, std::string_view text) {
  std::string lower(relative);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("data/texture/", 0) != 0) return std::string(text);
  const bool tga = lower.ends_with(".tga");
  if (!tga && !lower.ends_with(".bmp")) return std::string(text);
  const std::vector<std::uint8_t> image = tga ? test_images::TinyTga(text) : test_images::TinyBmp(text);
  return std::string(image.begin(), image.end());
}

inline std::string ReadText(const stdfs::path& path) {
  const auto bytes = platform::fs::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Every regular file below the folder, as sorted '/'-separated relative paths.
inline std::vector<std::string> ListFiles(const stdfs::path& folder) {
  std::vector<std::string> names;
  for (const stdfs::path& file : platform::fs::ListFilesRecursive(folder)) {
    names.push_back(file.generic_string());
  }
  return names;
}

// Packs the given files (relative data paths, each holding "pak") into the base's BASE.CAT and
// BASE.PAK, then reopens the base's catalogue so the data tree sees the archive.
inline void PackIntoBase(const stdfs::path& base, const std::vector<std::string>& files) {
  framework::CPakWriter writer;
  std::string error;
  for (const std::string& file : files) {
    ASSERT_TRUE(writer.Add(app::detail::ArchiveKey(file), file, {'p', 'a', 'k'}, &error)) << error;
  }
  ASSERT_TRUE(writer.Write(base / "BASE.PAK", base / "BASE.CAT", &error)) << error;
  framework::LoadMainCatalog((base / "main.cat").string());
}

// A frame of the composite as loading sees it (the behaviour tests' frame, which holds one
// reference on its attached object); Load records the name instead of reading a file.
class FakeFrame : public behaviour_test::FakeFrame {
 public:
  std::uint32_t Load(std::string_view name) override {
    loadedName = name;
    return loadResult;
  }
  std::string loadedName;
  std::uint32_t loadResult = 0;
};

// A game object, with a sound name when it stands for a game sound.
class FakeGameObject : public CObjQRN {
 public:
  bool isSound = false;
  std::string soundName;
};

// The engine services and the object factory as the main engine will provide them, recording what
// the manager asks. Textures are the device-less kind (CTexture).
class FakeEngineLink : public framework::ObjectFactoryLink {
 public:
  ~FakeEngineLink() override {
    // Frames loaded from a composite keep the factory's reference; the test drops every one.
    for (FakeFrame* frame : loadedFrames) {
      while (frame->Release() > 0) {
      }
    }
  }

  int CreateObject(std::uint32_t classId, CNod** out) override {
    createdClasses.push_back(classId);
    CObjGDB* object = nullptr;
    if (classId == framework::ClassIdOf("CTexture")) {
      object = new CTexture();
    } else if (classId == framework::ClassIdOf("CRepere")) {
      auto* frame = new FakeFrame();
      frame->loadResult = frameLoadResult;
      loadedFrames.push_back(frame);
      frame->AddRef();  // kept here, so the test can look at it after the manager is done
      object = frame;
    } else {
      object = new FakeGameObject();
    }
    object->AddRef();
    *out = object;
    return 0;
  }
  std::uint32_t LoadScene(const std::string& name) {
    if (throwOnLoad) {
      throw std::runtime_error("scene chunk broken");
    }
    sceneLoads.push_back(name);
    return sceneLoadResult;
  }
  bool GetSoundName(CObjQRN* object, std::string& name) {
    const auto* game = static_cast<FakeGameObject*>(object);
    name = game->soundName;
    return game->isSound;
  }

  std::vector<std::uint32_t> createdClasses;
  std::vector<FakeFrame*> loadedFrames;
  std::vector<std::string> sceneLoads;
  std::uint32_t frameLoadResult = 0;
  std::uint32_t sceneLoadResult = 0;
  bool throwOnLoad = false;
  CNod* sceneRoot = nullptr;
  // Cleared, the manager reaches no scene and no fake objects (its own lookups run).
  bool present = true;
};

// The manager over the fake engine services while they are present.
class TestArchive : public CQRNArchiveMgr {
 public:
  explicit TestArchive(FakeEngineLink& link) : m_link(link) {}

 protected:
  std::uint32_t LoadScene(const std::string& name) override {
    return m_link.present ? m_link.LoadScene(name) : CQRNArchiveMgr::LoadScene(name);
  }
  CNod* GetSceneRootFrame() override { return m_link.present ? m_link.sceneRoot : nullptr; }
  bool GetSoundName(CObjQRN* object, std::string& name) override {
    return m_link.present ? m_link.GetSoundName(object, name) : CQRNArchiveMgr::GetSoundName(object, name);
  }

 private:
  FakeEngineLink& m_link;
};

// A start folder holding "base" with the usual subfolders, made the working folder; the manager
// is made by Open once a test has laid out its files. The working folder comes back afterwards.
class ArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    start = m_temp.Path() / "start";
    base = start / "base";
    for (const char* folder :
         {"composite", "atom/ship", "data/texture", "data/corvane", "data/sound", "data/xfile", "data/3ds"}) {
      stdfs::create_directories(base / folder);
    }
    start = stdfs::canonical(start);
    base = start / "base";
    stdfs::current_path(start);
    framework::InstallObjectFactory(&link);
  }
  void TearDown() override {
    GlobalTextureList().RemoveAll();
    CTexRAM::ClearRegistry();
    framework::InstallObjectFactory(nullptr);
    if (manager != nullptr) {
      manager->Release();
    }
    stdfs::current_path(m_previous);
  }

  // Makes the manager (with the fake link) and opens the default base.
  void Open() {
    manager = new TestArchive(link);
    manager->AddRef();
    manager->OpenDefaultBase();
  }

  // The base's file at a relative path, written with some text.
  void Data(const std::string& relative, std::string_view text = "data") {
    WriteFile(base / relative, DataBytes(relative, text));
  }

  // The base folder text the manager is expected to hold.
  std::string BaseText() const { return base.string() + "/"; }

  stdfs::path start;
  stdfs::path base;
  FakeEngineLink link;
  CQRNArchiveMgr* manager = nullptr;

 private:
  test_support::TempFolder m_temp;
  stdfs::path m_previous;
};

}  // namespace archive_test

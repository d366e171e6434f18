// GraphicsTestSupport: test support of the graphics-object and model tests: a data-file lookup over the temporary
// base (Corvane models, textures, 3DS files, by name and kind, as the archive manager finds them)
// with textures loaded by id from a table, model files written into the base, and a texture that
// says when it goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/tests/MeshTestSupport.h"
#include "engine3d/textures/CTexture.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/fs/Fs.h"

namespace graphics_test {

namespace stdfs = std::filesystem;
using namespace mesh_test;

// Finds name.<extension> in the base's data folders, any case: kind 2 "data/corvane/" (".mdt"
// before ".mdx"), 6 "data/texture/", 1 "data/3ds/"; kind 0 tries them in that order.
class FakeDataFiles : public framework::DataFileLink {
 public:
  bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) override {
    name = stdfs::path(name).stem().string();
    path.clear();
    struct Folder {
      int kind;
      const char* folder;
      std::vector<std::string> extensions;
    };
    const Folder folders[] = {{2, "data/corvane/", {".mdt", ".mdx"}},
                              {6, "data/texture/", {".tga", ".bmp", ".pcx"}},
                              {1, "data/3ds/", {".3ds", ".prj"}}};
    for (const Folder& f : folders) {
      if (*kind != 0 && *kind != f.kind) continue;
      for (const std::string& ext : f.extensions) {
        if (!platform::fs::ResolveCaseInsensitive(std::string(f.folder) + name + ext)) continue;
        path = f.folder + name + ext;
        *kind = f.kind;
        if (extension != nullptr) *extension = ext;
        return true;
      }
    }
    return false;
  }
  CNod* LoadTextureById(std::int32_t id) override {
    if (throwOnLoad) throw std::runtime_error("image broken");
    const auto it = textures.find(id);
    return it != textures.end() ? it->second : nullptr;
  }
  std::string GetBaseFolder() const override { return stdfs::current_path().string() + "/"; }

  std::map<std::int32_t, CNod*> textures;  // not held
  bool throwOnLoad = false;
};

// A device texture that counts itself out.
class WatchedTexture : public CTexture {
 public:
  explicit WatchedTexture(bool* gone) : m_gone(gone) {}
  ~WatchedTexture() override { *m_gone = true; }

 private:
  bool* m_gone;
};

// The mesh fixture with the data folders, the lookup installed, and the factory making parts
// and graphics objects.
class GraphicsFixture : public MeshFixture {
 protected:
  void SetUp() override {
    MeshFixture::SetUp();
    for (const char* folder : {"data/corvane", "data/texture", "data/3ds", "atom/Texture"}) {
      stdfs::create_directories(Base() / folder);
    }
    framework::InstallDataFiles(&files);
    factory.makers[framework::ClassIdOf("CBoneGFX")] = [] { return new CBoneGFX(); };
    factory.makers[framework::ClassIdOf("CObjGFX")] = [] { return new CObjGFX(); };
    folders.folders[8] = "atom/Texture/";
  }
  void TearDown() override {
    framework::InstallDataFiles(nullptr);
    MeshFixture::TearDown();
  }

  // A data file with any bytes, so that the lookup finds its name.
  void DataFile(const std::string& path, const std::string& bytes = "x") {
    std::ofstream(Base() / path, std::ios::binary) << bytes;
  }
  // A model file of the primitives at the base-relative path.
  void ModelFile(const std::string& path, const std::vector<Primitive>& parts) {
    CCorvaneModel* model = BuildModel(parts);
    EXPECT_EQ(CCorvaneModelFile::Save(*model, (Base() / path).string().c_str()), 0);
    TheCorvaneEngine().RemoveModel(model);
  }

  FakeDataFiles files;
};

}  // namespace graphics_test

// TextureTestSupport: test support of the texture tests: a data tree in a temporary working folder with the data-file
// lookup installed over it, textures whose device refuses sizes, and pixel read-out helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace texture_test {

namespace stdfs = std::filesystem;

// Finds "data/texture/<title>.*" (tga, bmp, pcx, any case) in the working folder, as the archive
// manager does for kind 6.
class FakeDataFiles : public framework::DataFileLink {
 public:
  bool FindResource(std::string& name, int* kind, std::string& path, std::string*) override {
    name = stdfs::path(name).stem().string();
    path.clear();
    for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder("data/texture")) {
      const stdfs::path file(entry.name);
      std::string ext = file.extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (file.stem() == name && (ext == ".tga" || ext == ".bmp" || ext == ".pcx")) {
        path = "data/texture/" + entry.name;
        *kind = 6;
        return true;
      }
    }
    return false;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return stdfs::current_path().string() + "/"; }
};

// A temporary working folder with "data/texture/" and the lookup installed; the texture registry
// is emptied before and after.
class DataTreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = stdfs::current_path();
    stdfs::create_directories(m_temp.Path() / "data/texture");
    stdfs::current_path(m_temp.Path());
    framework::InstallDataFiles(&m_files);
    CTexRAM::ClearRegistry();
  }
  void TearDown() override {
    CTexRAM::ClearRegistry();
    framework::InstallDataFiles(nullptr);
    stdfs::current_path(m_previous);
  }
  static void WriteImage(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream("data/texture/" + file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  test_support::TempFolder m_temp;
  stdfs::path m_previous;
  FakeDataFiles m_files;
};

// A texture whose device takes only images that satisfy `accepts`.
class PickyTexture : public CTexRAM {
 public:
  explicit PickyTexture(bool (*accepts)(std::uint32_t, std::uint32_t)) : m_accepts(accepts) {}
  bool PrepareForDevice() override { return m_accepts(GetWidth(), GetHeight()); }

 private:
  bool (*m_accepts)(std::uint32_t, std::uint32_t);
};

// The 16-bit words of a texture's pixels.
inline std::vector<std::uint16_t> Words(CTexRAM& texture) {
  std::vector<std::uint16_t> words;
  const std::uint8_t* p = texture.GetPixels();
  for (std::uint64_t i = 0; p != nullptr && i + 1 < texture.GetByteSize(); i += 2) {
    words.push_back(static_cast<std::uint16_t>(p[i] | (p[i + 1] << 8)));
  }
  return words;
}

}  // namespace texture_test

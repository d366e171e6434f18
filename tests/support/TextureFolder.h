// TextureFolder: test helper: a temporary base folder whose textures the test paints (written as
// 32-bit TGA files and read back by the game's reader) with their side files, and the textures
// kept by name as the archive would give them. Shared by the front end's and the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "platform/fs/Fs.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempFolder.h"

namespace test_support {

// A pixel painter: alpha (0 or 255) of the pixel at (x, y); the colour is white.
using AlphaAt = std::function<std::uint8_t(std::uint32_t x, std::uint32_t y)>;

// Textures live as "data/texture/<name>.tga" below the base folder, the path each texture records
// (relative to the base, as the archive gives it).
class TextureFolder {
 public:
  TextureFolder() { std::filesystem::create_directories(Base() / "data/texture"); }

  std::filesystem::path Base() const { return m_root.Path() / "base"; }
  std::filesystem::path TextureFile(const std::string& name, const char* extension) const {
    return Base() / "data/texture" / (name + extension);
  }

  // A width x height texture, white with the painted alpha, loaded by the game's TGA reader.
  CTexRAM* AddTexture(const std::string& name, std::uint16_t width, std::uint16_t height, const AlphaAt& alpha) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        pixels.insert(pixels.end(), {255, 255, 255, alpha(x, y)});
      }
    }
    const std::vector<std::uint8_t> file = test_images::Tga(width, height, 32, true, pixels);
    EXPECT_TRUE(platform::fs::WriteFileAtomic(TextureFile(name, ".tga"), file));
    NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
    EXPECT_TRUE(texture->ReadTgaData(file));
    return Keep(name, std::move(texture));
  }
  // A width x height texture of one colour, kept at that size (the TGA reader would make it square).
  CTexRAM* AddFilledTexture(const std::string& name, std::uint16_t width, std::uint16_t height) {
    NodRef<CTexRAM> texture = NodRef<CTexRAM>::Adopt(new CTexRAM());
    EXPECT_TRUE(texture->CreateFilled(255.0f, 255.0f, 255.0f, 255.0f, width, height, 5));
    return Keep(name, std::move(texture));
  }
  // A side file of a texture ("cuv", "ffh") with these bytes.
  void WriteSideFile(const std::string& name, const char* extension, std::string_view bytes) {
    EXPECT_TRUE(platform::fs::WriteFileAtomic(TextureFile(name, extension), bytes));
  }
  // The texture of that name, or null.
  CTexRAM* FindTexture(std::string_view name) const {
    const auto found = m_textures.find(std::string(name));
    return found != m_textures.end() ? found->second.Get() : nullptr;
  }

 private:
  CTexRAM* Keep(const std::string& name, NodRef<CTexRAM> texture) {
    texture->SetFilePath("data/texture/" + name + ".tga");
    CTexRAM* made = texture.Get();
    m_textures[name] = std::move(texture);
    return made;
  }

  TempFolder m_root;
  std::map<std::string, NodRef<CTexRAM>> m_textures;
};

}  // namespace test_support

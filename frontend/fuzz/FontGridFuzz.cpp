// Fuzz target of the font grid reader and the glyph tables built from it: the data is a font's
// ".ffh" side file beside a 64 x 64 texture; fonts in both modes are made on it and measure a text.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine3d/textures/CTexRAM.h"
#include "frontend/CSizableFont.h"
#include "frontend/detail/FontGridFile.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::uint32_t kTextureSide = 64;
constexpr std::uint8_t kAlphaFormat = 5;

// The side file's place: a folder of this process, removed when the process ends.
const std::filesystem::path& GridFolder() {
  static const test_support::TempFolder folder;
  return folder.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(frontend::detail::ParseFontGrid({data, size}));
  if (!platform::fs::WriteFileAtomic(GridFolder() / "font.ffh", std::span<const std::uint8_t>(data, size))) return 0;
  CTexRAM* texture = new CTexRAM();
  texture->AddRef();
  texture->SetFilePath((GridFolder() / "font.tga").string());
  if (texture->CreateFilled(255.0f, 255.0f, 255.0f, 255.0f, kTextureSide, kTextureSide, kAlphaFormat)) {
    CSizableFont measured;
    measured.InitMeasured(texture, 0.3f);
    CSizableFont grid;
    grid.InitGrid(texture);
    static_cast<void>(measured.MeasureLine("Quarnel 1-2"));
    static_cast<void>(grid.MeasureLine("Quarnel 1-2"));
  }
  texture->Release();
  return 0;
}

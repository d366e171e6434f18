// GeneratedMenuLink: the front end's engine link over a generated base folder, for the tests of
// the menu and HUD content: textures read by the game's TGA reader from "data/texture" (names
// found without case, as the archive finds them), the base as default and current base folder,
// boxes recorded. It installs itself for its lifetime.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "frontend/FrontendLinks.h"
#include "platform/fs/Fs.h"
#include "tests/support/IdleEngineLink.h"

namespace generated_menu {

class FolderLink : public test_support::IdleEngineLink {
 public:
  explicit FolderLink(std::filesystem::path base) : m_base(std::move(base)) { frontend::InstallEngineLink(this); }
  ~FolderLink() override { frontend::InstallEngineLink(nullptr); }

  CTexRAM* AcquireTexture(std::string_view name) override {
    auto& held = m_textures[std::string(name)];
    if (held) return held.Get();
    const std::optional<std::filesystem::path> file =
        platform::fs::ResolveCaseInsensitive(m_base / "data/texture" / (std::string(name) + ".tga"));
    const auto bytes = file ? platform::fs::ReadWholeFile(*file) : std::nullopt;
    if (!bytes) return nullptr;
    held = NodRef<CTexRAM>::Adopt(new CTexRAM());
    if (!held->ReadTgaData(*bytes)) return nullptr;
    held->SetFilePath("data/texture/" + file->filename().string());
    return held.Get();
  }
  std::string GetBaseFolder() const override { return m_base.string() + "/"; }
  std::string GetDefaultBaseFolder() const override { return m_base.string() + "/"; }
  std::string GetStartFolder() const override { return m_base.parent_path().string() + "/"; }
  int GetScreenWidth() const override { return 800; }
  int GetScreenHeight() const override { return 600; }

 private:
  std::filesystem::path m_base;
  std::map<std::string, NodRef<CTexRAM>> m_textures;
};

}  // namespace generated_menu

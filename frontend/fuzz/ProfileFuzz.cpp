// Fuzz target of the profile reader: the data is a profile file read into the game's whole menu
// tree, built once on plain textures (white, opaque), an atlas side file naming every sprite the
// look uses and an English language file in a temporary base, with a keyboard, a mouse and the
// game's key commands, so that the key items read their records too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/NodRef.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "platform/fs/Fs.h"
#include "tests/support/IdleEngineLink.h"
#include "tests/support/InputTestSupport.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::uint16_t kSide = 64;
// The first key of the game's commands, one key each.
constexpr int kFirstKey = 16;
constexpr const char* kSprites[] = {"ALPHA",       "TTTT",         "exit",   "fondexit", "help",           "Pictohelp2",
                                    "Loading_fond", "Loading_prog", "slider", "curseur",  "pointeur_souris"};

// A white opaque 32-bit TGA of kSide x kSide pixels.
std::vector<std::uint8_t> WhiteTga() {
  std::vector<std::uint8_t> file{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSide, 0, kSide, 0, 32, 8};
  file.resize(file.size() + std::size_t{kSide} * kSide * 4, 255);
  return file;
}

// The game's engine as the menus need it to build: textures by name over one base folder.
class TreeLink : public test_support::IdleEngineLink {
 public:
  explicit TreeLink(stdfs::path base) : m_base(std::move(base)) {}
  CTexRAM* AcquireTexture(std::string_view name) override {
    NodRef<CTexRAM>& held = m_textures[std::string(name)];
    if (!held) {
      held = NodRef<CTexRAM>::Adopt(new CTexRAM());
      if (!held->ReadTgaData(WhiteTga())) std::abort();
      held->SetFilePath("data/texture/" + std::string(name) + ".tga");
    }
    return held.Get();
  }
  std::string GetBaseFolder() const override { return m_base.string() + "/"; }
  std::string GetStartFolder() const override { return m_base.parent_path().string() + "/"; }
  std::string GetDefaultBaseFolder() const override { return m_base.string() + "/"; }
  int GetScreenWidth() const override { return 800; }
  int GetScreenHeight() const override { return 600; }

 private:
  stdfs::path m_base;
  std::map<std::string, NodRef<CTexRAM>> m_textures;
};

// The menus built once for the whole run; the files they read are gone once they are built.
CMenuManager& Menus() {
  static const stdfs::path run = stdfs::temp_directory_path() / ("quarnel-profile-fuzz-" + std::to_string(::getpid()));
  static const stdfs::path base = [] {
    const stdfs::path folder = run / "base";
    stdfs::create_directories(folder / "data/texture");
    stdfs::create_directories(folder / "Menu");
    std::string atlas;
    for (const char* sprite : kSprites) atlas += std::string(sprite) + " 0 0 15 15\r\n";
    if (!platform::fs::WriteFileAtomic(folder / "data/texture/maps_menus256.cuv", std::string_view(atlas)) ||
        !platform::fs::WriteFileAtomic(folder / "Menu/ANGLAIS.txt", std::string_view("TITLE(\"T\")\r\n"))) {
      std::abort();
    }
    return folder;
  }();
  static TreeLink link(base);
  static input_test::InputRig input;
  static CMenuManager* menus = [] {
    input.PushGameCommands(kFirstKey);
    frontend::InstallEngineLink(&link);
    auto* made = new CMenuManager();
    made->AddRef();
    if (!made->Build()) std::abort();
    std::error_code ec;
    stdfs::remove_all(run, ec);
    return made;
  }();
  return *menus;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMenuManager& menus = Menus();
  if (!menus.ReadProfile({data, size})) menus.ResetProfileValues();
  return 0;
}

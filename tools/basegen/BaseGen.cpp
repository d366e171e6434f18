// quarnel-basegen: writes the game folder the program runs from: the base tree ("base/" with its
// name index "main.cat", the object-file category folders, the data folders by kind and the
// composite folder), the writable folders beside it, the music tracks and the intro movie.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "framework/CMainCatalog.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/MediaContent.h"
#include "tools/basegen/ModelContent.h"
#include "tools/basegen/SoundContent.h"

namespace {

namespace stdfs = std::filesystem;

// Folders below the base: the object-file categories as the archive manager probes them, the
// data files by kind and the composite scene files.
constexpr std::array<std::string_view, 16> kBaseFolders{
    "atom/ship",    "atom/light",    "atom/camera",  "atom/behavior", "atom/weather", "atom/Bouee",
    "atom/Sound",   "atom/Texture",  "atom/Decors",  "atom/Animation", "data/xfile",  "data/corvane",
    "data/3ds",     "data/sound",    "data/texture", "composite",
};

// Folders the game writes into, beside the base: saves, screenshots, the profiling log, menus.
constexpr std::array<std::string_view, 4> kWritableFolders{"Save", "Photos", "PRF", "Menu"};

bool MakeFolder(const stdfs::path& folder, std::string* error) {
  std::error_code ec;
  stdfs::create_directories(folder, ec);
  if (ec || !stdfs::is_directory(folder)) {
    *error = "cannot create " + folder.string() + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

// Writes the whole tree below `game`; false with the reason in `error` at the first failure.
bool WriteGameFolder(const stdfs::path& game, std::string* error) {
  const stdfs::path base = game / "base";
  for (std::string_view folder : kBaseFolders) {
    if (!MakeFolder(base / folder, error)) return false;
  }
  for (std::string_view folder : kWritableFolders) {
    if (!MakeFolder(game / folder, error)) return false;
  }
  if (!basegen::WriteModels(base, error)) return false;
  if (!basegen::WriteHudTextures(base, error)) return false;
  // Nothing is catalogued yet: the name index is written empty, in the game's own format.
  const framework::CMainCatalog catalog((base / "main.cat").string());
  if (catalog.Save() != 0) {
    *error = "cannot write " + catalog.GetPath();
    return false;
  }
  return basegen::WriteSoundContent(game, error) && basegen::WriteMusic(game, error) &&
         basegen::WriteIntroMovie(game, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: quarnel-basegen GAME_FOLDER\n"
                 "  writes the game folder (base/ with main.cat and its data folders, the\n"
                 "  writable Save/, Photos/, PRF/ and Menu/ folders, Music/ and\n"
                 "  Presentation.avi); quarnel runs from it.\n");
    return 2;
  }
  std::string error;
  if (!WriteGameFolder(argv[1], &error)) {
    std::fprintf(stderr, "quarnel-basegen: %s\n", error.c_str());
    return 1;
  }
  std::printf("quarnel-basegen: game folder written in %s\n", argv[1]);
  return 0;
}

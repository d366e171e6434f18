// GameFolder: writes the default base tree, the writable folders, the display configuration, the
// music tracks and the intro movie of the game folder.
#include "tools/basegen/GameFolder.h"

#include <array>
#include <string_view>
#include <system_error>

#include "framework/io/CMainCatalog.h"
#include "framework/io/ScreenRecord.h"
#include "tools/basegen/ArchiveSession.h"
#include "tools/basegen/BoatContent.h"
#include "tools/basegen/CompositeContent.h"
#include "tools/basegen/HudTextureContent.h"
#include "tools/basegen/LanguageContent.h"
#include "tools/basegen/MediaContent.h"
#include "tools/basegen/MenuAtlasContent.h"
#include "tools/basegen/MenuFontContent.h"
#include "tools/basegen/ModelContent.h"
#include "tools/basegen/RaceHudContent.h"
#include "tools/basegen/ReadMeContent.h"
#include "tools/basegen/SceneContent.h"
#include "tools/basegen/SiteContent.h"
#include "tools/basegen/SoundContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

// Folders below the base: the object-file categories as the archive manager probes them, the
// data files by kind and the composite scene files.
constexpr std::array<std::string_view, 16> kBaseFolders{
    "atom/ship",  "atom/light",   "atom/camera",  "atom/behavior",  "atom/weather", "atom/Bouee",
    "atom/Sound", "atom/Texture", "atom/Decors",  "atom/Animation", "data/xfile",   "data/corvane",
    "data/3ds",   "data/sound",   "data/texture", "composite",
};

// Folders the game writes into, beside the base: screenshots, the profiling log, menus.
constexpr std::array<std::string_view, 3> kWritableFolders{"Photos", "PRF", "Menu"};
// The championship saves and the hall of fame, written at run time into the default base.
constexpr std::string_view kSaveFolder = "Save";

// The display configuration the game starts with, so that it opens without asking: windowed
// 800 x 600 at 16 bits per pixel.
constexpr std::string_view kDisplayConfigFile = "OpenCfg.txt";
constexpr framework::ScreenRecord kStartScreen{0, 800, 600, 16};

bool MakeFolder(const stdfs::path& folder, std::string* error) {
  std::error_code ec;
  stdfs::create_directories(folder, ec);
  if (ec || !stdfs::is_directory(folder)) {
    *error = "cannot create " + folder.string() + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

}  // namespace

bool MakeBaseFolders(const stdfs::path& base, std::string* error) {
  for (std::string_view folder : kBaseFolders) {
    if (!MakeFolder(base / folder, error)) return false;
  }
  return true;
}

bool WriteEmptyCatalog(const stdfs::path& base, std::string* error) {
  const framework::CMainCatalog catalog((base / "main.cat").string());
  if (catalog.Save() == 0) return true;
  *error = "cannot write " + catalog.GetPath();
  return false;
}

bool WriteGameFolder(const stdfs::path& game, std::string* error) {
  const stdfs::path base = game / "base";
  if (!MakeBaseFolders(base, error) || !MakeFolder(base / kSaveFolder, error)) return false;
  for (std::string_view folder : kWritableFolders) {
    if (!MakeFolder(game / folder, error)) return false;
  }
  std::string reason;
  if (!framework::WriteScreenRecord(game / kDisplayConfigFile, kStartScreen, &reason)) {
    *error = "cannot write " + (game / kDisplayConfigFile).string() + ": " + reason;
    return false;
  }
  if (!WriteModels(base, error)) return false;
  if (!WriteHudTextures(base, error) || !WriteMenuFonts(base, error) || !WriteMenuAtlas(base, error) ||
      !WriteMenuPictures(base, error) ||
      !WriteRaceHudContent(base, error) || !WriteLanguageFiles(base, error)) {
    return false;
  }
  // Nothing is catalogued yet: the objects saved from here on fill the name index.
  if (!WriteEmptyCatalog(base, error)) return false;
  // The boats come first: the player's cameras get the lowest object ids, so they lead the camera
  // registry and the race is seen from the first of them once the fly-by ends.
  return WithGameArchive(game, error, [error] { return SaveModelObjects(DefaultModels(), error); }) &&
         WriteBoatContent(game, error) && WriteSoundContent(game, error) && WriteSceneContent(game, error) &&
         WriteSiteContent(game, error) && WriteCompositeContent(game, error) && WriteMusic(game, error) &&
         WriteIntroMovie(game, error) && WriteReadMeFiles(game, error);
}

}  // namespace basegen

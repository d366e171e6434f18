// GameFolder: the whole game folder the generator writes: the default base tree ("base/" with its
// name index "main.cat", the object-file category folders, the data folders by kind, the
// composite folder, the models, the HUD textures, the menus' fonts, atlas and language files, the
// sounds, the menu camera and the default lights), the default race site's base, the level bases with the boats of the
// three classes, the writable folders beside them, the display configuration "OpenCfg.txt" (windowed 800 x 600 x 16),
// the music tracks in "Music/" and the intro movie "Presentation.avi", and the read-me files
// "README_UK.TXT" and "README_FR.TXT".
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Makes the folders of a base (the object-file categories, the data folders by kind and the
// composite folder) below `base`; false with the reason in `error`.
bool MakeBaseFolders(const std::filesystem::path& base, std::string* error);

// Writes the whole tree below `game`; false with the reason in `error` at the first failure.
bool WriteGameFolder(const std::filesystem::path& game, std::string* error);

// An empty name index "main.cat" in the game's own format at `base`.
bool WriteEmptyCatalog(const std::filesystem::path& base, std::string* error);

}  // namespace basegen

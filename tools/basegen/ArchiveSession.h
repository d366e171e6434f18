// ArchiveSession: the generator's way into a game folder: the folder made the working folder and
// the game's own archive manager open on its default base, so objects saved meanwhile land in
// their category folders and are indexed in main.cat.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace basegen {

// Runs work (which reports its own failure in error) inside the session; the working folder is
// restored before returning. False when the game folder cannot be entered or work fails.
bool WithGameArchive(const std::filesystem::path& game, std::string* error, const std::function<bool()>& work);

}  // namespace basegen

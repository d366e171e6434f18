// ReadMeContent: the read-me files of the installation medium, "README_UK.TXT" and
// "README_FR.TXT", which setup's read-me button opens: Windows-1252 text with CRLF line ends.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// Writes both files into `game`; false with the reason in `error` when one cannot be written.
bool WriteReadMeFiles(const std::filesystem::path& game, std::string* error);

}  // namespace basegen

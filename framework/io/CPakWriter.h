// CPakWriter: writes a folder archive, the X.PAK of file bytes laid end to end and the X.CAT
// that catalogues them; the game only reads archives, the data generator and tools write them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/io/CPakCatalog.h"

namespace framework {

// Collects files under their archive keys (paths relative to the base folder, upper case, '\'
// separators), then writes the pair. Each file is written through a temporary file and renamed.
class CPakWriter {
 public:
  // Adds one file. False with a reason in `error` for a key over 79 characters, a key already
  // added, or an archive that would pass 4 GiB.
  bool Add(std::string_view key, std::string name, const std::vector<uint8_t>& bytes, std::string* error);
  // Adds every file below `folder` (a game path relative to `baseFolder`, empty for the base),
  // in sorted order, leaving out names beginning with '.' and the archive pairs of folders.
  bool AddFolder(const std::filesystem::path& baseFolder, std::string_view folder, std::string* error);
  // Writes the .PAK, then the .CAT.
  bool Write(const std::filesystem::path& pakFile, const std::filesystem::path& catFile, std::string* error) const;

  // Packs a folder of a base into its own pair: FOLDER.CAT and FOLDER.PAK inside it, named after
  // the folder in upper case (BASE.CAT and BASE.PAK for the base). `count` receives the number of
  // files packed when not null.
  static bool PackFolder(const std::filesystem::path& baseFolder, std::string_view folder, size_t* count,
                         std::string* error);

  size_t GetCount() const { return m_catalog.GetEntries().size(); }

 private:
  CPakCatalog m_catalog;
  std::vector<uint8_t> m_pak;
};

}  // namespace framework

// CPakCatalog: the catalogue of a folder archive (X.CAT beside X.PAK).
#pragma once

#include <string>

#include "framework/io/CCatalog.h"

namespace framework {

// Keys are paths relative to the base folder, upper case with '\' separators and the extension
// ("ATOM\SHIP\BOAT.QLA"); an entry holds the file's name, its size in bytes and the offset of its
// first byte in the archive's .PAK file. Root tag "PAK ".
class CPakCatalog : public CCatalog<std::string> {
 public:
  explicit CPakCatalog(std::string path = {}) : CCatalog("PAK ", std::move(path)) {}
};

}  // namespace framework

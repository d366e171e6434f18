// CMainCatalog: the name index of a base folder ("main.cat"), object id to file title.
#pragma once

#include <cstdint>
#include <string>

#include "framework/io/CCatalog.h"

namespace framework {

// Keys are object ids; each entry's name is the object's file title (name + "_0x%05x" of the id),
// its values 0 and 0. Root tag "CAT ".
class CMainCatalog : public CCatalog<uint32_t> {
 public:
  explicit CMainCatalog(std::string path = {}) : CCatalog("CAT ", std::move(path)) {}
};

}  // namespace framework

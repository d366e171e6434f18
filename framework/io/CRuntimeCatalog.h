// CRuntimeCatalog: the runtime catalogue ("Runtime.cat"), from which new object ids are drawn.
#pragma once

#include <string>

#include "framework/io/CCatalog.h"

namespace framework {

// Keys are user texts; an entry holds the user's name, the first id of its range and the next id
// to hand out. Root tag "USER".
class CRuntimeCatalog : public CCatalog<std::string> {
 public:
  explicit CRuntimeCatalog(std::string path = {}) : CCatalog("USER", std::move(path)) {}
};

}  // namespace framework

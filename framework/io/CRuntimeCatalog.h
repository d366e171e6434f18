// CRuntimeCatalog: the runtime catalogue ("Runtime.cat"), from which new object ids are drawn.
#pragma once

#include <string>

#include "framework/io/CCatalog.h"

namespace framework {

// Keys are user texts; an entry holds the user's name, the first id of its range and the next id
// to hand out. Root tag "USER".
// It is rewritten for every id drawn, so it is saved without a flush to the disk, in place while
// its size stays (platform::fs::Durability::kProgramCrash): a crash of the program still leaves
// the last counter, and a counter a crash of the system takes back (or a file it leaves empty or
// unreadable) never hands out an id of a saved object, which the main catalogue (flushed at every
// save) holds and NewRuntimeId passes over.
class CRuntimeCatalog : public CCatalog<std::string> {
 public:
  explicit CRuntimeCatalog(std::string path = {})
      : CCatalog("USER", std::move(path), platform::fs::Durability::kProgramCrash) {}
};

}  // namespace framework

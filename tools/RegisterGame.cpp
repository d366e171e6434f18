// quarnel-register: registers a game folder as setup's installation does, so that the settings
// the game keeps in the registry (the menus' language) persist: key A is written when it is
// missing and left alone when it exists.
#include <cstdio>
#include <filesystem>

#include "installer/common/RegistryEntries.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quarnel-register <game folder>\n");
    return 2;
  }
  installer::RegistryStore store;
  if (store.OpenKey(installer::kMachine, installer::kGameKey) == platform::registry::Status::Ok) return 0;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
  installer::RegisterGameKey(store, ec ? std::filesystem::path(argv[1]) : folder);
  if (store.OpenKey(installer::kMachine, installer::kGameKey) != platform::registry::Status::Ok) {
    std::fprintf(stderr, "quarnel-register: the game's key cannot be written in %s\n", store.Folder().c_str());
    return 1;
  }
  return 0;
}

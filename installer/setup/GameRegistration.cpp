// GameRegistration: the values of key A and of Harbrix's module key.
#include "installer/setup/GameRegistration.h"

#include <utility>

#include "installer/common/ProductNames.h"

namespace installer::setup {

namespace registry = platform::registry;

namespace {

// Writes two sets of text values under machine-wide keys. RegisterGame lets RegisterGameKey fill
// the game's key first, then passes the module's values to WriteAll, which creates the key before
// the values go under it. No status reaches a caller, so a failed value does not stop the later
// ones.
void WriteAll(RegistryStore& store, std::string_view key,
              std::initializer_list<std::pair<std::string_view, std::string>> values) {
  static_cast<void>(store.CreateKey(kMachine, key));
  for (const auto& [name, text] : values) static_cast<void>(WriteText(store, key, name, text));
}

}  // namespace

void RegisterGame(RegistryStore& store, const std::filesystem::path& installFolder, const InstallPlaces& places) {
  RegisterGameKey(store, installFolder);
  WriteAll(store, kHarbrixModuleKey,
           {{"CLSID", std::string(kHarbrixClassId)},
            {"Path", (places.PilotBinFolder() / kHarbrixProgram).string()},
            {"Version", "1006"}});
}

void WriteLanguage(RegistryStore& store, std::string_view language) {
  // Opening instead of creating keeps a language choice made before installation from leaving a
  // game key behind.
  if (store.OpenKey(kMachine, kGameKey) != registry::Status::Ok) return;
  static_cast<void>(WriteText(store, kGameKey, "LANG", language));
}

}  // namespace installer::setup

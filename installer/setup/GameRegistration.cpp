// GameRegistration: the values of key A and of Harbrix's module key.
#include "installer/setup/GameRegistration.h"

#include <utility>

#include "installer/common/ProductNames.h"

namespace installer::setup {

namespace registry = platform::registry;

namespace {

void WriteAll(RegistryStore& store, std::string_view key,
              std::initializer_list<std::pair<std::string_view, std::string>> values) {
  static_cast<void>(store.CreateKey(kMachine, key));
  for (const auto& [name, text] : values) static_cast<void>(WriteText(store, key, name, text));
}

}  // namespace

void RegisterGame(RegistryStore& store, const std::filesystem::path& installFolder, const InstallPlaces& places) {
  const std::string folder = installFolder.lexically_normal().string();
  const std::string withoutSeparator =
      folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
  WriteAll(store, kGameKey,
           {{"CommandLine", ""},
            {"CurrentDirectory", withoutSeparator},
            {"File", std::string(kGameProgram)},
            {"GUID", std::string(kThisReleaseGuid)},
            {"PATH", withoutSeparator},
            {"Version", "1.2.0.0"},
            {"LANG", "EN"}});
  WriteAll(store, kHarbrixModuleKey,
           {{"CLSID", std::string(kHarbrixClassId)},
            {"Path", (places.PilotBinFolder() / kHarbrixProgram).string()},
            {"Version", "1006"}});
}

void WriteLanguage(RegistryStore& store, std::string_view language) {
  if (store.OpenKey(kMachine, kGameKey) != registry::Status::Ok) return;
  static_cast<void>(WriteText(store, kGameKey, "LANG", language));
}

}  // namespace installer::setup

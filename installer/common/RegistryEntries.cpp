// RegistryEntries: bounded text reads and writes in the machine root.
#include "installer/common/RegistryEntries.h"

#include <initializer_list>
#include <utility>

#include "installer/common/ProductNames.h"

namespace installer {

namespace registry = platform::registry;

// The limit includes the terminating zero: kLanguageBytes (3) admits "EN" but no three-letter
// text. Callers cannot tell a missing value from one that is too large or of another type, as all
// give nullopt.
std::optional<std::string> ReadText(const RegistryStore& store, std::string_view key, std::string_view name,
                                    size_t maxBytes) {
  const registry::QueryResult found = store.Query(kMachine, key, name, maxBytes);
  if (found.status != registry::Status::Ok || found.value.type != registry::ValueType::String) return std::nullopt;
  return found.value.bytes;
}

registry::Status WriteText(RegistryStore& store, std::string_view key, std::string_view name, std::string_view text) {
  return store.SetValue(kMachine, key, name, registry::Value::String(text));
}

void RegisterGameKey(RegistryStore& store, const std::filesystem::path& installFolder) {
  const std::string folder = installFolder.lexically_normal().string();
  // Normalising keeps a trailing separator, so "/opt/game/" is cut to "/opt/game" here. The size
  // check keeps the root "/" from becoming empty.
  const std::string withoutSeparator =
      folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
  // Comes first because WriteText needs an existing key.
  static_cast<void>(store.CreateKey(kMachine, kGameKey));
  for (const auto& [name, text] : std::initializer_list<std::pair<std::string_view, std::string>>{
           {"CommandLine", ""},
           {"CurrentDirectory", withoutSeparator},
           {"File", std::string(kGameProgram)},
           {"GUID", std::string(kThisReleaseGuid)},
           {"PATH", withoutSeparator},
           {"Version", "1.2.0.0"},
           {"LANG", "EN"}}) {
    // Each status is dropped on its own, so one failed value does not keep the later ones from
    // being written.
    static_cast<void>(WriteText(store, kGameKey, name, text));
  }
}

}  // namespace installer

// ApplicationRegistry: the programs a lobby launcher may start, each registered under its own key
// below "Software\Microsoft\DirectPlay\Applications" in the machine root of the registry store.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid/Guid.h"
#include "platform/registry/RegistryStore.h"

namespace platform::dplay {

// One registered program: its key name, its application id, and where and how it starts (the
// text values "Guid", "File", "Path", "CommandLine" and "CurrentDirectory").
struct ApplicationDesc {
  std::string name;
  Guid guid;
  std::string file;
  std::string path;
  std::string commandLine;
  std::string currentDirectory;

  bool operator==(const ApplicationDesc&) const = default;
};

class ApplicationRegistry {
 public:
  static constexpr std::string_view kApplicationsKey = "Software\\Microsoft\\DirectPlay\\Applications";

  ApplicationRegistry() = default;
  explicit ApplicationRegistry(registry::RegistryStore store) : m_store(std::move(store)) {}

  // Every key below the applications key whose "Guid" parses, in the store's order.
  std::vector<ApplicationDesc> List() const;
  std::optional<ApplicationDesc> Find(const Guid& guid) const;
  // Writes the program's key and values; false when the store cannot be written or the name is
  // not a single key name.
  [[nodiscard]] bool Register(const ApplicationDesc& desc);

 private:
  registry::RegistryStore m_store;
};

}  // namespace platform::dplay

// ApplicationRegistry: reading and writing the registered programs.
#include "platform/dplay/ApplicationRegistry.h"

namespace platform::dplay {

namespace {

using registry::Root;
using registry::Status;

// A text value, at most a path's length, as the launchers read them; "" when missing.
constexpr std::size_t kMaxValueBytes = 4096;

// A failed query and a value of another type both give "", so callers cannot tell a missing value
// from an empty one.
std::string ReadText(const registry::RegistryStore& store, const std::string& key, std::string_view name) {
  const registry::QueryResult result = store.Query(Root::Machine, key, name, kMaxValueBytes);
  if (result.status != Status::Ok || result.value.type != registry::ValueType::String) return {};
  return result.value.bytes;
}

}  // namespace

std::vector<ApplicationDesc> ApplicationRegistry::List() const {
  std::vector<std::string> names;
  std::vector<ApplicationDesc> found;
  if (m_store.ListSubkeys(Root::Machine, kApplicationsKey, &names) != Status::Ok) return found;
  for (const std::string& name : names) {
    const std::string key = std::string(kApplicationsKey) + "\\" + name;
    const std::optional<Guid> guid = Guid::Parse(ReadText(m_store, key, "Guid"));
    // Only the id decides whether a program is listed; the other four texts may be missing and are
    // then empty.
    if (!guid) continue;
    found.push_back({name, *guid, ReadText(m_store, key, "File"), ReadText(m_store, key, "Path"),
                     ReadText(m_store, key, "CommandLine"), ReadText(m_store, key, "CurrentDirectory")});
  }
  return found;
}

std::optional<ApplicationDesc> ApplicationRegistry::Find(const Guid& guid) const {
  // Reads the whole list anew on each call, so there is no cache to go stale. If two programs
  // share an id, the first in the store's order wins. The temporary list lives until the loop
  // ends, so the entry can be moved out.
  for (ApplicationDesc& desc : List()) {
    if (desc.guid == guid) return std::move(desc);
  }
  return std::nullopt;
}

bool ApplicationRegistry::Register(const ApplicationDesc& desc) {
  // A backslash separates key levels: "Games\Chess" would put the values one level deeper than
  // List looks for them.
  if (desc.name.empty() || desc.name.find('\\') != std::string::npos) return false;
  const std::string key = std::string(kApplicationsKey) + "\\" + desc.name;
  if (m_store.CreateKey(Root::Machine, key) != Status::Ok) return false;
  const std::pair<std::string_view, std::string> values[] = {{"Guid", desc.guid.Format()},
                                                             {"File", desc.file},
                                                             {"Path", desc.path},
                                                             {"CommandLine", desc.commandLine},
                                                             {"CurrentDirectory", desc.currentDirectory}};
  for (const auto& [name, text] : values) {
    // Stops at the first failure without undoing anything: the key and the values written so far
    // remain. As "Guid" goes first, such a partial entry can still turn up in List.
    if (m_store.SetValue(Root::Machine, key, name, registry::Value::String(text)) != Status::Ok) return false;
  }
  return true;
}

}  // namespace platform::dplay

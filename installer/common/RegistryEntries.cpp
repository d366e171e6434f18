// RegistryEntries: bounded text reads and writes in the machine root.
#include "installer/common/RegistryEntries.h"

namespace installer {

namespace registry = platform::registry;

std::optional<std::string> ReadText(const RegistryStore& store, std::string_view key, std::string_view name,
                                    size_t maxBytes) {
  const registry::QueryResult found = store.Query(kMachine, key, name, maxBytes);
  if (found.status != registry::Status::Ok || found.value.type != registry::ValueType::String) return std::nullopt;
  return found.value.bytes;
}

registry::Status WriteText(RegistryStore& store, std::string_view key, std::string_view name, std::string_view text) {
  return store.SetValue(kMachine, key, name, registry::Value::String(text));
}

}  // namespace installer

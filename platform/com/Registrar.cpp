// Registrar: registering and unregistering a script, key by key, depth first.
#include "platform/com/Registrar.h"

namespace platform::com {

using registry::Status;
using registry::Value;

namespace {

std::string Join(const std::string& parent, const std::string& name) {
  // An empty parent adds no separator, so a top-level name does not begin with a backslash; "A"
  // and "B" join to "A\B".
  return parent.empty() ? name : parent + "\\" + name;
}

// Missing keys and values are no failure when removing.
Status Tolerant(Status status) { return status == Status::NotFound ? Status::Ok : status; }

}  // namespace

Registrar::Registrar(registry::RegistryStore& store, registry::Root root, std::string baseKey)
    : m_store(store), m_root(root), m_baseKey(std::move(baseKey)) {}

Status Registrar::Register(const std::vector<RegistrarKey>& script) {
  for (const RegistrarKey& key : script) {
    // The first failure ends the run, and keys written before it stay in the store.
    if (const Status status = RegisterKey(m_baseKey, key); status != Status::Ok) return status;
  }
  return Status::Ok;
}

Status Registrar::Unregister(const std::vector<RegistrarKey>& script) {
  for (const RegistrarKey& key : script) {
    if (const Status status = UnregisterKey(m_baseKey, key); status != Status::Ok) return status;
  }
  return Status::Ok;
}

Status Registrar::RegisterKey(const std::string& parent, const RegistrarKey& key) {
  const std::string path = Join(parent, key.name);
  if (key.removal == KeyRemoval::kForceRemove) {
    // The old tree is deleted before the key is made anew, so values and subkeys that the script
    // no longer lists do not survive. On a first registration there is nothing to delete, which
    // Tolerant accepts.
    if (const Status status = Tolerant(m_store.DeleteTree(m_root, path)); status != Status::Ok) return status;
  }
  Status status = m_store.CreateKey(m_root, path);
  if (status == Status::Ok && key.defaultValue)
    status = m_store.SetValue(m_root, path, "", Value::String(*key.defaultValue));
  for (const auto& [name, text] : key.values) {
    // After a failure the remaining values and subkeys are passed over, so the status returned is
    // that of the first step that failed.
    if (status == Status::Ok) status = m_store.SetValue(m_root, path, name, Value::String(text));
  }
  for (const RegistrarKey& subkey : key.subkeys) {
    if (status == Status::Ok) status = RegisterKey(path, subkey);
  }
  return status;
}

Status Registrar::UnregisterKey(const std::string& parent, const RegistrarKey& key) {
  const std::string path = Join(parent, key.name);
  // The whole tree goes at once, including entries the script does not list, so the subkeys need
  // no visit.
  if (key.removal == KeyRemoval::kForceRemove) return Tolerant(m_store.DeleteTree(m_root, path));
  // Subkeys go before their parent, because DeleteKey answers HasSubkeys for a key that still has
  // some.
  for (const RegistrarKey& subkey : key.subkeys) {
    if (const Status status = UnregisterKey(path, subkey); status != Status::Ok) return status;
  }
  // The key itself stays, but its listed subkeys have already been handled above.
  if (key.removal == KeyRemoval::kNoRemove) return Status::Ok;
  const Status status = m_store.DeleteKey(m_root, path);
  // Subkeys that remain here are ones the script does not list or marks kNoRemove. The key is then
  // left in place and this counts as success, so the rest of the script is still unregistered.
  return status == Status::HasSubkeys ? Status::Ok : Tolerant(status);
}

}  // namespace platform::com

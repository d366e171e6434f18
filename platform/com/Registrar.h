// Registrar: runs a server library's registration script (keys, default and named text values,
// removal marks) against the registry store, to register or to unregister.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/RegistryStore.h"

namespace platform::com {

// What unregistering does with a key of the script.
enum class KeyRemoval {
  kNormal,       // removed once its script subkeys are gone and no other subkey is left
  kNoRemove,     // never removed (a shared parent such as "CLSID"); its script subkeys still are
  kForceRemove,  // removed with everything below it; registering also clears it first
};

// One key of a script, with the values it sets and its subkeys.
struct RegistrarKey {
  std::string name;
  std::optional<std::string> defaultValue;                  // the key's unnamed text value
  std::vector<std::pair<std::string, std::string>> values;  // named text values
  KeyRemoval removal = KeyRemoval::kNormal;
  std::vector<RegistrarKey> subkeys;
};

// Runs scripts below one key of one root of the store (the classes key of the machine root for
// server libraries). Registering the same script twice leaves the same store content.
class Registrar {
 public:
  Registrar(registry::RegistryStore& store, registry::Root root, std::string baseKey);

  // Creates every key and sets every value; stops at the first store failure and returns it.
  [[nodiscard]] registry::Status Register(const std::vector<RegistrarKey>& script);
  // Removes what the script registered, by the removal marks; keys or values already missing
  // are no failure. Returns Ok or the first failure of the store itself (unreadable or corrupt
  // file, failed write).
  [[nodiscard]] registry::Status Unregister(const std::vector<RegistrarKey>& script);

 private:
  registry::Status RegisterKey(const std::string& parent, const RegistrarKey& key);
  registry::Status UnregisterKey(const std::string& parent, const RegistrarKey& key);

  registry::RegistryStore& m_store;
  registry::Root m_root;
  std::string m_baseKey;
};

}  // namespace platform::com

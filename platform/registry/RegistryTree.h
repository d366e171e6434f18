// RegistryTree: the in-memory hierarchy of one registry root: keys with subkeys and named values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryTypes.h"

namespace platform::registry {

// Orders names without regard to ASCII case, as the registry compares key and value names.
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// RegistryTree holds one root. Key paths are names separated by '\' ("Software\QRN\Modules"),
// "" naming the root itself; one trailing '\' is allowed, at most 512 names of at most 255 bytes
// each. Names keep the case they were created with and are found in any case. Subkeys and values
// are listed in that case-blind order.
class RegistryTree {
 public:
  struct Key {
    std::map<std::string, std::unique_ptr<Key>, NoCaseLess> subkeys;
    std::map<std::string, Value, NoCaseLess> values;
    // Lines of the key's part of its file that could not be read, kept to be written back after
    // its values as they were.
    std::vector<std::string> unreadLines;
  };

  // Creates the key and any missing keys above it; Ok when it exists already.
  Status CreateKey(std::string_view path);
  bool KeyExists(std::string_view path) const;
  // NotFound when the key or the value is missing.
  Status GetValue(std::string_view path, std::string_view name, Value* out) const;
  // Sets a value of an existing key (NotFound when the key is missing).
  Status SetValue(std::string_view path, std::string_view name, Value value);
  Status DeleteValue(std::string_view path, std::string_view name);
  // Removes a key without subkeys (HasSubkeys otherwise), its values included.
  Status DeleteKey(std::string_view path);
  // Removes a key with everything below it.
  Status DeleteTree(std::string_view path);
  Status ListSubkeys(std::string_view path, std::vector<std::string>* names) const;
  Status ListValues(std::string_view path, std::vector<std::string>* names) const;
  // Keeps a line of the key's part of its file that could not be read (NotFound without the key).
  Status KeepUnreadLine(std::string_view path, std::string line);
  // Keeps a key line that could not be read, or whose key the tree refuses, with the lines under
  // it: they belong to no key of the tree and are written back as they were.
  void KeepUnreadKey(std::vector<std::string> lines) { m_unreadKeys.push_back(std::move(lines)); }

  const Key& Root() const { return m_root; }
  const std::vector<std::vector<std::string>>& UnreadKeys() const { return m_unreadKeys; }

 private:
  // Splits a path into names; false for an empty name, a leading '\' or a path too deep.
  static bool SplitPath(std::string_view path, std::vector<std::string_view>* names);
  const Key* Find(std::string_view path, Status* status) const;
  Key* Find(std::string_view path, Status* status);
  // The parent of the key `path` names and the key's last name; the root has no parent.
  Key* FindParent(std::string_view path, std::string_view* last, Status* status);
  // Removes the key `path` names, refusing one with subkeys (HasSubkeys) unless withSubkeys.
  Status EraseKey(std::string_view path, bool withSubkeys);

  Key m_root;
  std::vector<std::vector<std::string>> m_unreadKeys;
};

}  // namespace platform::registry

// RegistryStore: hierarchical keys with string, 32-bit and binary values under two roots,
// kept as one text file per root, shared by every program of the system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryTree.h"
#include "platform/registry/RegistryTypes.h"

namespace platform::registry {

// The two roots, standing in for the machine-wide and the per-user hive.
enum class Root { Machine, User };

struct QueryResult {
  Status status = Status::NotFound;
  Value value;      // filled when status is Ok
  size_t size = 0;  // the value's data size (Value::DataSize) when status is Ok or MoreData
};

// RegistryStore reads and changes the root files in one folder ("machine.reg", "user.reg").
// It caches nothing: every call reads the file afresh, and every change re-reads it, applies
// itself and writes the whole file through a temporary file and a rename, under an exclusive
// lock on "<file>.lock". So several processes may use the store at once without losing each
// other's changes, and a crash leaves the old file or the new one. A file without the format's
// version line is reported as Corrupt and never overwritten; lines that cannot be read are skipped
// (said once in the log) and written back as they were by the next change (RegistryFile.h). The
// folder is created on the first change.
// Key paths and names are those of RegistryTree: '\'-separated, compared without ASCII case.
class RegistryStore {
 public:
  // The store in DefaultFolder().
  RegistryStore();
  explicit RegistryStore(std::filesystem::path folder);

  // $QUARNEL_REGISTRY when set, else $XDG_CONFIG_HOME/quarnel, else $HOME/.config/quarnel.
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& Folder() const { return m_folder; }
  std::filesystem::path FileOf(Root root) const;

  // Creates the key and the missing keys above it; Ok when it exists already.
  [[nodiscard]] Status CreateKey(Root root, std::string_view key);
  // Ok when the key exists, NotFound when not.
  Status OpenKey(Root root, std::string_view key) const;

  // Reads a value into a caller's buffer of `maxBytes`: when the value's data (a text with its
  // terminating zero, 4 bytes for a 32-bit value, a block's length) is larger, the result is
  // MoreData with the needed size and no data, whatever the type. A caller that reads "LANG"
  // with 3 bytes therefore gets "FR" but never "FRA".
  QueryResult Query(Root root, std::string_view key, std::string_view name, size_t maxBytes) const;

  // Sets a value of an existing key (NotFound when the key is missing).
  [[nodiscard]] Status SetValue(Root root, std::string_view key, std::string_view name, const Value& value);
  [[nodiscard]] Status DeleteValue(Root root, std::string_view key, std::string_view name);
  // Removes a key that has no subkeys (HasSubkeys otherwise).
  [[nodiscard]] Status DeleteKey(Root root, std::string_view key);
  // Removes a key and everything below it.
  [[nodiscard]] Status DeleteTree(Root root, std::string_view key);

  // The names of a key's subkeys or values, in case-blind order.
  Status ListSubkeys(Root root, std::string_view key, std::vector<std::string>* names) const;
  Status ListValues(Root root, std::string_view key, std::vector<std::string>* names) const;

 private:
  // Reads a root's file into `tree`; a missing file is an empty root. `text` gets the file's
  // bytes when given.
  Status Load(Root root, RegistryTree* tree, std::string* text = nullptr) const;
  // Runs `change` on a freshly read root under the root's lock and writes the result back when
  // it returned Ok and altered the file.
  template <typename Change>
  Status Modify(Root root, Change change);

  std::filesystem::path m_folder;
};

}  // namespace platform::registry

// Registry store: locking, reading and atomic rewriting of the root files.
#include "platform/registry/RegistryStore.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "platform/os/FileLock.h"
#include "platform/registry/RegistryFile.h"

namespace platform::registry {

namespace {

// Keeps each registry root as a text file that is parsed into a new RegistryTree on each call.
// Reads go through Load alone and take no lock, relying on writers to replace the file in one
// step. Changes go through Modify, which locks, loads, runs the caller's lambda on the tree,
// formats the result and writes it if the text differs. Because a status other than Ok ends Modify
// before the write, a file that fails to load is not overwritten.
const char* FileName(Root root) { return root == Root::Machine ? "machine.reg" : "user.reg"; }

// A variable set to an empty string counts as unset, so DefaultFolder moves on to its next choice
// instead of using an empty path.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : nullptr;
}

}  // namespace

RegistryStore::RegistryStore() : m_folder(DefaultFolder()) {}

RegistryStore::RegistryStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path RegistryStore::DefaultFolder() {
  if (const char* folder = NonEmptyEnv("QUARNEL_REGISTRY")) return folder;
  if (const char* config = NonEmptyEnv("XDG_CONFIG_HOME")) return std::filesystem::path(config) / "quarnel";
  // With HOME unset too, the folder becomes "./.config/quarnel", relative to the current
  // directory.
  const char* home = NonEmptyEnv("HOME");
  return std::filesystem::path(home ? home : ".") / ".config" / "quarnel";
}

std::filesystem::path RegistryStore::FileOf(Root root) const { return m_folder / FileName(root); }

Status RegistryStore::Load(Root root, RegistryTree* tree, std::string* text) const {
  const std::filesystem::path file = FileOf(root);
  std::error_code ec;
  // exists() returns false both for a missing file and for a failed check, and only ec tells them
  // apart. Taking a failed check for an empty root would let Modify replace a file it never read.
  if (!std::filesystem::exists(file, ec)) return ec ? Status::IoError : Status::Ok;
  const std::optional<std::vector<uint8_t>> bytes = fs::ReadWholeFile(file);
  if (!bytes) {
    platform::Log("registry", "cannot read %s", file.c_str());
    return Status::IoError;
  }
  const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  ParseError error;
  SkippedLines skipped;
  if (!ParseRegistryText(content, tree, &error, &skipped)) {
    platform::Log("registry", "%s line %zu: %s; the file is left as it is", file.c_str(), error.line,
                  error.reason.c_str());
    return Status::Corrupt;
  }
  // Every call reads the file again: what it skipped is said once.
  if (skipped.malformed > 0)
    platform::LogOnce("registry", "%s: %zu malformed line(s) from line %zu on skipped and kept as they are",
                      file.c_str(), skipped.malformed, skipped.firstMalformed);
  if (skipped.keys > 0)
    platform::LogOnce("registry",
                      "%s: %zu key(s) from line %zu on skipped and kept as they are: a name over 255 bytes or a "
                      "path over 512 names",
                      file.c_str(), skipped.keys, skipped.firstKey);
  if (text) *text = content;
  return Status::Ok;
}

template <typename Change>
Status RegistryStore::Modify(Root root, Change change) {
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  const std::filesystem::path file = FileOf(root);
  // The lock sits on a file of its own because the rename puts a new file in place of the root
  // file, and a lock on the old one would no longer keep others out. It is held from before the
  // read until return, so no other writer's change can fall between the two.
  std::optional<os::FileLock> lock = os::FileLock::Acquire(file.string() + ".lock");
  if (!lock) {
    platform::Log("registry", "cannot lock %s", file.c_str());
    return Status::IoError;
  }
  RegistryTree tree;
  std::string before;
  Status status = Load(root, &tree, &before);
  if (status != Status::Ok) return status;
  status = change(tree);
  // A refused change may leave the tree in any state; it is simply dropped, and the file stays as
  // it was.
  if (status != Status::Ok) return status;
  const std::string after = FormatRegistryText(tree);
  // Compares bytes, not contents: a file with '#' lines or empty lines differs from its formatted
  // text, so even a change without effect rewrites it without them. For a missing file `before` is
  // empty, so a change that returns Ok writes at least the version line.
  if (after == before) return Status::Ok;
  fs::RemoveStaleTemporaries(file);  // left by a writer that died; no other writer runs now
  std::string error;
  if (!fs::WriteFileAtomic(file, after, &error)) {
    platform::Log("registry", "cannot write %s: %s", file.c_str(), error.c_str());
    return Status::IoError;
  }
  return Status::Ok;
}

Status RegistryStore::CreateKey(Root root, std::string_view key) {
  return Modify(root, [&](RegistryTree& tree) { return tree.CreateKey(key); });
}

Status RegistryStore::OpenKey(Root root, std::string_view key) const {
  RegistryTree tree;
  const Status status = Load(root, &tree);
  if (status != Status::Ok) return status;
  return tree.KeyExists(key) ? Status::Ok : Status::NotFound;
}

QueryResult RegistryStore::Query(Root root, std::string_view key, std::string_view name, size_t maxBytes) const {
  QueryResult result;
  RegistryTree tree;
  result.status = Load(root, &tree);
  if (result.status != Status::Ok) return result;
  Value value;
  result.status = tree.GetValue(key, name, &value);
  if (result.status != Status::Ok) return result;
  result.size = value.DataSize();
  // Reading a 32-bit value with maxBytes 3 gives MoreData and size 4, while result.value keeps its
  // default, so its type says nothing about the stored value.
  if (result.size > maxBytes) {
    result.status = Status::MoreData;
    return result;
  }
  result.value = std::move(value);
  return result;
}

Status RegistryStore::SetValue(Root root, std::string_view key, std::string_view name, const Value& value) {
  return Modify(root, [&](RegistryTree& tree) { return tree.SetValue(key, name, value); });
}

Status RegistryStore::DeleteValue(Root root, std::string_view key, std::string_view name) {
  return Modify(root, [&](RegistryTree& tree) { return tree.DeleteValue(key, name); });
}

Status RegistryStore::DeleteKey(Root root, std::string_view key) {
  return Modify(root, [&](RegistryTree& tree) { return tree.DeleteKey(key); });
}

Status RegistryStore::DeleteTree(Root root, std::string_view key) {
  return Modify(root, [&](RegistryTree& tree) { return tree.DeleteTree(key); });
}

Status RegistryStore::ListSubkeys(Root root, std::string_view key, std::vector<std::string>* names) const {
  // Cleared before the load, so a failed read leaves an empty list and not the names of an earlier
  // call.
  names->clear();
  RegistryTree tree;
  const Status status = Load(root, &tree);
  return status == Status::Ok ? tree.ListSubkeys(key, names) : status;
}

Status RegistryStore::ListValues(Root root, std::string_view key, std::vector<std::string>* names) const {
  names->clear();
  RegistryTree tree;
  const Status status = Load(root, &tree);
  return status == Status::Ok ? tree.ListValues(key, names) : status;
}

}  // namespace platform::registry

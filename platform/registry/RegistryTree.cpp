// Key and value operations on one in-memory registry root.
#include "platform/registry/RegistryTree.h"

#include <algorithm>

namespace platform::registry {

namespace {

// Deeper paths are refused, which also bounds the recursion of whoever walks the tree.
constexpr size_t kMaxDepth = 512;
// Longer key names are refused, as the registry refuses them; with the depth this bounds a path.
constexpr size_t kMaxNameBytes = 255;

// Changes only the bytes 'A' to 'Z'. Bytes of multi-byte characters pass unchanged, so two names
// that differ in the case of a non-ASCII letter stay two names.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// "Run" and "RUN" are neither less than the other, which is how the maps come to treat them as one
// name. Bytes compare as unsigned, so those from 0x80 up sort after ASCII whether or not char is
// signed.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
}

// The names are views into the text behind `path`, which must outlive them. An empty list with
// true means the root. On false the list may still hold the names split before the bad one.
bool RegistryTree::SplitPath(std::string_view path, std::vector<std::string_view>* names) {
  names->clear();
  // Only one separator is dropped: a lone '\' becomes the root, while a name followed by two still
  // ends in an empty name and is refused below.
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  if (path.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('\\', start);
    const std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
    // The count is tested before the push, so a 512th name is accepted and a 513th refused.
    if (name.empty() || name.size() > kMaxNameBytes || names->size() == kMaxDepth) return false;
    names->push_back(name);
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Walks down from the root one name at a time and sets `status` on every way out. The pointer
// leads into the tree and holds until that key or one above it is erased.
const RegistryTree::Key* RegistryTree::Find(std::string_view path, Status* status) const {
  std::vector<std::string_view> names;
  if (!SplitPath(path, &names)) {
    *status = Status::InvalidName;
    return nullptr;
  }
  const Key* key = &m_root;
  for (const std::string_view name : names) {
    // The comparator is transparent, so the map is searched with the view itself and no string is
    // built.
    const auto it = key->subkeys.find(name);
    if (it == key->subkeys.end()) {
      *status = Status::NotFound;
      return nullptr;
    }
    key = it->second.get();
  }
  *status = Status::Ok;
  return key;
}

RegistryTree::Key* RegistryTree::Find(std::string_view path, Status* status) {
  // Casting const away is sound because this overload runs only on a non-const tree.
  return const_cast<Key*>(static_cast<const RegistryTree*>(this)->Find(path, status));
}

// For a path of three names A, B and C it returns the key of B and sets `last` to C, without
// checking that C exists. `last` is a view into the caller's path.
RegistryTree::Key* RegistryTree::FindParent(std::string_view path, std::string_view* last, Status* status) {
  std::vector<std::string_view> names;
  if (!SplitPath(path, &names) || names.empty()) {
    *status = Status::InvalidName;
    return nullptr;
  }
  *last = names.back();
  Key* key = &m_root;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const auto it = key->subkeys.find(names[i]);
    if (it == key->subkeys.end()) {
      *status = Status::NotFound;
      return nullptr;
    }
    key = it->second.get();
  }
  *status = Status::Ok;
  return key;
}

Status RegistryTree::CreateKey(std::string_view path) {
  std::vector<std::string_view> names;
  // The whole path is checked before the first key is made, so an invalid name further down leaves
  // no keys created above it.
  if (!SplitPath(path, &names)) return Status::InvalidName;
  Key* key = &m_root;
  for (const std::string_view name : names) {
    auto it = key->subkeys.find(name);
    // Only a missing key is added; an existing one keeps its contents and the case of its name.
    if (it == key->subkeys.end()) it = key->subkeys.emplace(std::string(name), std::make_unique<Key>()).first;
    key = it->second.get();
  }
  return Status::Ok;
}

bool RegistryTree::KeyExists(std::string_view path) const {
  Status status;
  return Find(path, &status) != nullptr;
}

// `out` is written only on Ok; on any other status it keeps what it held.
Status RegistryTree::GetValue(std::string_view path, std::string_view name, Value* out) const {
  Status status;
  const Key* key = Find(path, &status);
  if (!key) return status;
  const auto it = key->values.find(name);
  if (it == key->values.end()) return Status::NotFound;
  *out = it->second;
  return Status::Ok;
}

// The limits on names apply to `path` alone: `name` is stored as given, the empty name included.
Status RegistryTree::SetValue(std::string_view path, std::string_view name, Value value) {
  Status status;
  Key* key = Find(path, &status);
  if (!key) return status;
  const auto it = key->values.find(name);
  if (it != key->values.end())
    it->second = std::move(value);  // the name keeps the case it was created with
  else
    key->values.emplace(std::string(name), std::move(value));
  return Status::Ok;
}

Status RegistryTree::DeleteValue(std::string_view path, std::string_view name) {
  Status status;
  Key* key = Find(path, &status);
  if (!key) return status;
  const auto it = key->values.find(name);
  if (it == key->values.end()) return Status::NotFound;
  key->values.erase(it);
  return Status::Ok;
}

// Lines are kept in the order of the calls, repeats included.
Status RegistryTree::KeepUnreadLine(std::string_view path, std::string line) {
  Status status;
  Key* key = Find(path, &status);
  if (!key) return status;
  key->unreadLines.push_back(std::move(line));
  return Status::Ok;
}

// A key is owned by its parent's map, so removal goes through the parent. The root has none, which
// makes deleting it InvalidName.
Status RegistryTree::EraseKey(std::string_view path, bool withSubkeys) {
  std::string_view last;
  Status status;
  Key* parent = FindParent(path, &last, &status);
  if (!parent) return status;
  const auto it = parent->subkeys.find(last);
  if (it == parent->subkeys.end()) return Status::NotFound;
  // Tested before anything is erased, so a refused key stays whole.
  if (!withSubkeys && !it->second->subkeys.empty()) return Status::HasSubkeys;
  // Erasing the entry destroys the key and, through the owning pointers, everything below it.
  // Pointers into that part of the tree are dead afterwards.
  parent->subkeys.erase(it);
  return Status::Ok;
}

Status RegistryTree::DeleteKey(std::string_view path) { return EraseKey(path, false); }

Status RegistryTree::DeleteTree(std::string_view path) { return EraseKey(path, true); }

Status RegistryTree::ListSubkeys(std::string_view path, std::vector<std::string>* names) const {
  // Cleared before the lookup, so a failed call leaves an empty list and not the caller's old one.
  names->clear();
  Status status;
  const Key* key = Find(path, &status);
  if (!key) return status;
  for (const auto& [name, subkey] : key->subkeys) names->push_back(name);
  return Status::Ok;
}

Status RegistryTree::ListValues(std::string_view path, std::vector<std::string>* names) const {
  names->clear();
  Status status;
  const Key* key = Find(path, &status);
  if (!key) return status;
  for (const auto& [name, value] : key->values) names->push_back(name);
  return Status::Ok;
}

}  // namespace platform::registry

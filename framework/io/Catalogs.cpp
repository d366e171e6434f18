// The process-wide main and runtime catalogues and the object-id counter.
#include "framework/io/Catalogs.h"

#include <cstring>

#include "framework/io/CDataFolder.h"

namespace framework {
namespace {

template <typename Catalog>
uint32_t Reload(Catalog& catalog, std::string_view path) {
  catalog.Clear();
  catalog.SetPath(std::string(path));
  return catalog.Load();
}

// The first id from `next` on that can be handed out: 0 (the "no id" value, which the counter
// reaches when it wraps) and ids the name index already gives a file are passed over. Both
// catalogues are files from outside, so either may hold any value.
uint32_t FirstFreeIdFrom(uint32_t next) {
  const CMainCatalog& index = GetMainCatalog();
  while (next == 0 || index.Find(next) != nullptr) {
    ++next;
  }
  return next;
}

}  // namespace

// Made on first use and read from the default path when that file exists; the archive manager
// reloads both from the folders it finds.
CMainCatalog& GetMainCatalog() {
  static CMainCatalog catalog("base\\main.cat");
  static const bool loaded = (catalog.Load(), true);
  (void)loaded;
  return catalog;
}

CRuntimeCatalog& GetRuntimeCatalog() {
  static CRuntimeCatalog catalog("Runtime.cat");
  static const bool loaded = (catalog.Load(), true);
  (void)loaded;
  return catalog;
}

uint32_t LoadMainCatalog(std::string_view path) {
  BuildDataTree(path);
  return Reload(GetMainCatalog(), path);
}

uint32_t SaveMainCatalog() { return GetMainCatalog().Save(); }

uint32_t LoadRuntimeCatalog(std::string_view path) { return Reload(GetRuntimeCatalog(), path); }

uint32_t SaveRuntimeCatalog() { return GetRuntimeCatalog().Save(); }

uint32_t GetRuntimeCatalogKey(char* out) {
  std::memcpy(out, kRuntimeCatalogKey, sizeof kRuntimeCatalogKey);
  return sizeof kRuntimeCatalogKey;
}

uint32_t NewRuntimeId() {
  CRuntimeCatalog& runtime = GetRuntimeCatalog();
  CatalogEntry* entry = runtime.Find(kRuntimeCatalogKey);
  if (entry == nullptr) {
    // Without the entry every run would count from 1 again and hand out ids that saved objects
    // already carry, whose index entries would then be replaced.
    const CMainCatalog::Map& index = GetMainCatalog().GetEntries();
    const uint32_t first = FirstFreeIdFrom(index.empty() ? 1 : index.rbegin()->first + 1);
    runtime.Set(kRuntimeCatalogKey, CatalogEntry{kRuntimeCatalogKey, first, first});
    entry = runtime.Find(kRuntimeCatalogKey);
  }
  const uint32_t id = FirstFreeIdFrom(entry->second);
  entry->second = id + 1;
  return id;
}

void SetMainCatalogName(uint32_t id, std::string name) {
  GetMainCatalog().Set(id, CatalogEntry{std::move(name), 0, 0});
}

bool GetMainCatalogName(uint32_t id, std::string& name) {
  const CatalogEntry* entry = GetMainCatalog().Find(id);
  if (entry == nullptr) {
    return false;
  }
  name = entry->name;
  return true;
}

bool FindMainCatalogId(std::string_view name, uint32_t* id) {
  for (const auto& [key, entry] : GetMainCatalog().GetEntries()) {
    if (entry.name == name) {
      *id = key;
      return true;
    }
  }
  *id = 0;
  return false;
}

}  // namespace framework

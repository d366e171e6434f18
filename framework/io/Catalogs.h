// Catalogs: the process-wide catalogues: the main catalogue (the name index of the current base folder,
// object id to file title) and the runtime catalogue (the counter new object ids come from).
// Both are singletons made on first use with their default paths ("base\main.cat", "Runtime.cat")
// and read from them when the files exist; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/io/CMainCatalog.h"
#include "framework/io/CRuntimeCatalog.h"

namespace framework {

// The key of the runtime catalogue's entry that new ids come from.
inline constexpr char kRuntimeCatalogKey[] = "Runtime";

// Rebuilds the data tree from the folder of `path`, empties the main catalogue, makes `path` its
// file and reads it. Returns the open's error (0x10010001 when the file is missing: the catalogue
// stays empty) or the read's (0x10020001 wrong root tag; entries read before a failure stay).
uint32_t LoadMainCatalog(std::string_view path);
// Writes the whole main catalogue to its file (temporary file, then rename). 0 or kErrOpenFailed (0x10010001).
uint32_t SaveMainCatalog();
// As LoadMainCatalog for the runtime catalogue, without the data tree.
uint32_t LoadRuntimeCatalog(std::string_view path);
uint32_t SaveRuntimeCatalog();

// Copies "Runtime" and its NUL into `out` (at least 8 bytes); returns that byte count.
uint32_t GetRuntimeCatalogKey(char* out);

// Draws a new object id from the runtime catalogue's "Runtime" entry (its next id, which is then
// incremented). A catalogue without that entry gets one whose range starts after the highest id
// of the main catalogue. Never 0, and never an id the main catalogue already holds: those are
// passed over, also when the counter wraps. Does not write the file.
uint32_t NewRuntimeId();

// The name index: `name` (a file title) under `id`, replacing an entry already there.
void SetMainCatalogName(uint32_t id, std::string name);
// The file title under `id`; false when there is none.
bool GetMainCatalogName(uint32_t id, std::string& name);
// The lowest id whose file title equals `name` exactly (case-sensitive); false and *id = 0 when
// none does.
bool FindMainCatalogId(std::string_view name, uint32_t* id);

// The catalogues themselves, for whoever must walk them (the archive manager, tools, tests).
CMainCatalog& GetMainCatalog();
CRuntimeCatalog& GetRuntimeCatalog();

}  // namespace framework

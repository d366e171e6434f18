// CCatalog: the catalogue file (a root chunk of "ELEM" entry chunks) mapping keys to small
// entries, read and written through any chunk stream; the three kinds derive from it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/io/CChunkStream.h"
#include "platform/fs/Fs.h"

namespace framework {

// One catalogue entry; the meaning of the values depends on the kind: 0 and 0 in the main
// catalogue, first and next id in the runtime catalogue, size and offset in a folder archive.
struct CatalogEntry {
  std::string name;
  uint32_t first = 0;
  uint32_t second = 0;

  bool operator==(const CatalogEntry&) const = default;
};

// An ordered map from Key (a u32 object id or a text) to entries, with the file it is loaded from
// and saved to. Texts order byte by byte, case-sensitively. File layout: root chunk with the
// kind's tag, version 1 and the u32 entry count, then per entry in key order an "ELEM" chunk with
// version 1, the key (u32, or a text of at most 79 characters), the name text and the two values.
template <typename Key>
class CCatalog {
 public:
  using Map = std::map<Key, CatalogEntry>;

  // `durability`: what a saved file survives (platform::fs::WriteFileAtomic).
  CCatalog(const char* rootTag, std::string path,
           platform::fs::Durability durability = platform::fs::Durability::kSystemCrash);

  const Map& GetEntries() const { return m_map; }
  const CatalogEntry* Find(const Key& key) const;
  CatalogEntry* Find(const Key& key);
  // Stores `entry` under `key`, replacing an entry already there.
  void Set(const Key& key, CatalogEntry entry);
  void Clear() { m_map.clear(); }

  const std::string& GetPath() const { return m_path; }
  void SetPath(std::string path) { m_path = std::move(path); }

  // The key as text for display: "0x%x" of an id, the empty text for text keys.
  std::string FormatEntryName(const Key& key) const;

  // Reads the catalogue at the stream's position and adds its entries (a later entry with the
  // same key replaces an earlier one). A root tag other than the kind's fails the stream with
  // kErrCatalogTag (0x10020001) and adds nothing; entries read before another failure stay. Returns the stream's
  // error code.
  uint32_t ReadCatalog(CChunkStream& stream);
  // Writes the whole catalogue; returns the stream's error code.
  uint32_t WriteCatalog(CChunkStream& stream) const;

  // Reads the catalogue from the loose file at the path (the entries already held stay unless
  // replaced). Returns the open's error (0x10010001 for a missing file) or the read's.
  uint32_t Load();
  // Writes the catalogue to a temporary file beside the path and renames it over the path, so an
  // interrupted save leaves the previous file. 0, or kErrOpenFailed (0x10010001) when the file cannot be written.
  uint32_t Save() const;

 private:
  bool ReadEntry(CChunkStream& stream);

  char m_rootTag[4];
  platform::fs::Durability m_durability;
  Map m_map;
  std::string m_path;
};

extern template class CCatalog<uint32_t>;
extern template class CCatalog<std::string>;

}  // namespace framework

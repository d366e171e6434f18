// CCatalog: reading and writing the catalogue file for id keys and text keys.
#include "framework/io/CCatalog.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <type_traits>

#include "framework/io/CFileChunkStream.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"

namespace framework {
namespace {

// Turns a sorted map of entries into a chunk tree and back, for numeric and text keys alike. Load
// and Save add the file handling around ReadCatalog and WriteCatalog, which work on any chunk
// stream. Errors gather in the stream, so the code makes several calls and asks for the result
// once.
constexpr char kEntryTag[] = "ELEM";
constexpr uint16_t kCatalogVersion = 1;

// Overloads on the key type let the one template body below serve both kinds of key.
bool ReadKey(CChunkStream& stream, uint32_t& key) { return stream.ReadU32(key); }

bool ReadKey(CChunkStream& stream, std::string& key) { return stream.ReadString(key); }

bool WriteKey(CChunkStream& stream, uint32_t key) { return stream.WriteU32(key); }

bool WriteKey(CChunkStream& stream, const std::string& key) { return stream.WriteString(key); }

}  // namespace

template <typename Key>
CCatalog<Key>::CCatalog(const char* rootTag, std::string path, platform::fs::Durability durability)
    : m_durability(durability), m_path(std::move(path)) {
  // Copies exactly four bytes with no terminator, so rootTag must supply at least four and
  // m_rootTag must not be used as a C string.
  std::memcpy(m_rootTag, rootTag, sizeof m_rootTag);
}

template <typename Key>
const CatalogEntry* CCatalog<Key>::Find(const Key& key) const {
  const auto it = m_map.find(key);
  return it == m_map.end() ? nullptr : &it->second;
}

template <typename Key>
CatalogEntry* CCatalog<Key>::Find(const Key& key) {
  const auto it = m_map.find(key);
  return it == m_map.end() ? nullptr : &it->second;
}

template <typename Key>
void CCatalog<Key>::Set(const Key& key, CatalogEntry entry) {
  m_map.insert_or_assign(key, std::move(entry));
}

template <typename Key>
std::string CCatalog<Key>::FormatEntryName(const Key& key) const {
  if constexpr (std::is_same_v<Key, uint32_t>) {
    // Key 255 gives "0xff". The longest result, "0xffffffff", takes 11 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", key);
    return text;
  } else {
    return {};
  }
}

template <typename Key>
bool CCatalog<Key>::ReadEntry(CChunkStream& stream) {
  Key key{};
  CatalogEntry entry;
  // The field order must match the writes in WriteCatalog. The single check after the reads covers
  // them all, and an entry cut short is not stored.
  ReadKey(stream, key);
  stream.ReadString(entry.name);
  stream.ReadU32(entry.first);
  stream.ReadU32(entry.second);
  if (stream.IsFailed()) {
    return false;
  }
  Set(key, std::move(entry));
  return true;
}

template <typename Key>
uint32_t CCatalog<Key>::ReadCatalog(CChunkStream& stream) {
  ChunkHeader root;
  if (!stream.ReadChunkHeader(&root) || !stream.ReadVersion(&root)) {
    return stream.GetErrorCode();
  }
  if (!root.HasTag(m_rootTag)) {
    stream.Fail(kErrCatalogTag);
    return stream.GetErrorCode();
  }
  uint32_t count = 0;
  // The count serves only to end early on an empty catalogue; the number of entries read depends
  // on the chunks nested in the root.
  if (!stream.ReadU32(count) || count == 0) {
    return stream.GetErrorCode();
  }
  stream.ReadNestedChunks(root, [&](ChunkHeader& element) {
    // Children with another tag add no entry. ReadEntry's result can be ignored because a failure
    // stays in the stream and is returned below.
    if (stream.ReadVersion(&element) && element.HasTag(kEntryTag)) {
      ReadEntry(stream);
    }
  });
  return stream.GetErrorCode();
}

template <typename Key>
uint32_t CCatalog<Key>::WriteCatalog(CChunkStream& stream) const {
  const uint32_t rootStart = stream.GetPosition();
  stream.BeginChunk(m_rootTag, 0);
  stream.WriteU16(kCatalogVersion);
  stream.WriteU32(static_cast<uint32_t>(m_map.size()));
  for (const auto& [key, entry] : m_map) {
    // Taken before BeginChunk, since EndChunk needs the position where this chunk starts; the root
    // does the same with rootStart.
    const uint32_t start = stream.GetPosition();
    stream.BeginChunk(kEntryTag, 0);
    stream.WriteU16(kCatalogVersion);
    WriteKey(stream, key);
    stream.WriteString(entry.name);
    stream.WriteU32(entry.first);
    stream.WriteU32(entry.second);
    stream.EndChunk(start);
  }
  stream.EndChunk(rootStart);
  return stream.GetErrorCode();
}

template <typename Key>
uint32_t CCatalog<Key>::Load() {
  CFileChunkStream stream;
  const uint32_t opened = stream.OpenRead(m_path, nullptr);
  if (opened != 0) {
    return opened;
  }
  const uint32_t result = ReadCatalog(stream);
  stream.Close();
  return result;
}

template <typename Key>
uint32_t CCatalog<Key>::Save() const {
  // The catalogue is built in memory first, so an error while writing the chunks returns before
  // the file on disk is touched.
  CMemChunkStream stream;
  stream.OpenWrite();
  const uint32_t written = WriteCatalog(stream);
  if (written != 0) {
    return written;
  }
  const std::vector<uint8_t>& bytes = stream.GetData();
  if (!platform::fs::WriteFileAtomic(CFileChunkStream::ResolveWritePath(m_path), std::span<const uint8_t>(bytes),
                                     nullptr, m_durability)) {
    return kErrOpenFailed;
  }
  return 0;
}

// The template bodies live in this source file, so each key type used elsewhere must be
// instantiated here. A new one also needs its ReadKey and WriteKey overloads.
template class CCatalog<uint32_t>;
template class CCatalog<std::string>;

}  // namespace framework

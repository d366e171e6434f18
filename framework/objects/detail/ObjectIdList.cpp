// ObjectIdList: id-checked object lists and their stored form.
#include "framework/objects/detail/ObjectIdList.h"

#include <algorithm>

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CObjGDB.h"
#include "framework/objects/ChunkSteps.h"

namespace framework::detail {

namespace {

// Keeps object pointers and their ids in two parallel lists, matched by position. Only the ids are
// stored: ReadIds and SetIds leave the pointers empty, and Resolve must then run before Get can
// answer. Pointers may go stale, so Get checks each one against the registry.
constexpr std::size_t kMaxStoredIds = 0xFFFF;

}  // namespace

int ObjectIdList::Add(CObjGDB* obj) {
  if (obj != nullptr) {
    if (obj->GetId() == 0) {
      obj->SetId(CObjGDB::NewId());
    }
    // When another object already holds this id, obj is listed without being registered, and Get
    // answers null for it.
    if (CObjGDB::FindById(obj->GetId()) == nullptr) {
      CObjGDB::Register(obj);
    }
    m_objects.push_back(obj);
    m_ids.push_back(obj->GetId());
  }
  return GetIdCount();
}

void ObjectIdList::Remove(const CObjGDB* obj) {
  const auto it = std::find(m_objects.begin(), m_objects.end(), obj);
  if (it == m_objects.end()) {
    return;
  }
  // Taken before the erase, which invalidates the iterator. The same place then goes from the ids:
  // dropping entry 1 of 7, 8, 9 leaves 7, 9.
  const auto index = it - m_objects.begin();
  m_objects.erase(it);
  if (index < static_cast<std::ptrdiff_t>(m_ids.size())) {
    m_ids.erase(m_ids.begin() + index);
  }
}

void ObjectIdList::Clear() {
  m_objects.clear();
  m_ids.clear();
}

int ObjectIdList::Resolve() {
  if (m_objects.empty()) {
    for (const std::int32_t id : m_ids) {
      // An unknown id still takes a place, which keeps both lists aligned. It stays null on later
      // calls, since the list is no longer empty.
      m_objects.push_back(CObjGDB::FindById(id));
    }
  }
  return GetObjectCount();
}

void ObjectIdList::SetIds(std::vector<std::int32_t> ids) {
  // Resolve rebuilds only an empty list, so old pointers would otherwise stay paired with the new
  // ids.
  m_objects.clear();
  m_ids = std::move(ids);
}

CObjGDB* ObjectIdList::Get(int index) const {
  if (index < 0 || index >= GetObjectCount() || index >= GetIdCount()) {
    return nullptr;
  }
  CObjGDB* obj = m_objects[static_cast<std::size_t>(index)];
  // The stored pointer is only compared, never followed, until the registry confirms it.
  if (obj == nullptr || CObjGDB::FindById(m_ids[static_cast<std::size_t>(index)]) != obj) {
    return nullptr;
  }
  return obj;
}

bool ObjectIdList::WriteIds(CChunkStream& stream) const {
  // The count is stored in 16 bits; 65536 ids would be written as 0.
  if (m_ids.size() > kMaxStoredIds) {
    stream.Fail(kErrChunkWrite);
    return false;
  }
  stream.WriteU16(static_cast<std::uint16_t>(m_ids.size()));
  for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it) {
    stream.WriteI32(*it);
  }
  return !stream.IsFailed();
}

bool ObjectIdList::ReadIds(CChunkStream& stream, const ChunkHeader& chunk) {
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return false;
  }
  // Checked before the allocation and the reads: a count of 100 needs 400 bytes left in the chunk.
  if (!FitsInChunk(stream, chunk, count)) {
    stream.Fail(kErrChunkRead);
    return false;
  }
  std::vector<std::int32_t> ids(count);
  // Stored last first: filling from the back restores the list order.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    stream.ReadI32(*it);
  }
  if (stream.IsFailed()) {
    return false;
  }
  // Reached only after every read succeeded, so a failed read leaves the previous list as it was.
  SetIds(std::move(ids));
  return true;
}

}  // namespace framework::detail

// ObjectIdList: objects referred to by id, as message senders and collections keep them: the ids
// are what files store, the objects what is resolved from them, and an object is only handed out
// while it is still the one registered under its id.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/io/CChunkStream.h"

class CObjGDB;

namespace framework::detail {

// An ordered list of objects with their object ids, entry i of each belonging together once the
// objects are resolved. The list holds no references: instead of trusting a stored pointer, Get
// hands out an object only while the persistent-object registry still names it under its id, so
// an object destroyed without notice is simply skipped.
class ObjectIdList {
 public:
  // Appends obj and its id (a fresh one when it has none), making obj findable by id; returns the
  // number of ids. Null is not listed.
  int Add(CObjGDB* obj);
  // Removes the first entry holding obj (object and id); nothing when it is absent.
  void Remove(const CObjGDB* obj);
  // Forgets the objects and the ids.
  void Clear();
  // When no object is listed, rebuilds the objects from the ids in order (null for an id that
  // names no object); returns the number of objects.
  int Resolve();

  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  int GetIdCount() const { return static_cast<int>(m_ids.size()); }
  const std::vector<std::int32_t>& GetIds() const { return m_ids; }
  // Replaces the ids (the objects are forgotten until Resolve).
  void SetIds(std::vector<std::int32_t> ids);
  // The object of entry index when it is still alive; null otherwise.
  CObjGDB* Get(int index) const;

  // The stored form: u16 count, then the ids from the last to the first. False when the stream
  // fails or there are more than 65535 ids.
  bool WriteIds(CChunkStream& stream) const;
  // Reads that form within chunk (ids back in list order, objects forgotten); false, with the
  // stream failed, when the count does not fit in the chunk or the stream fails.
  bool ReadIds(CChunkStream& stream, const ChunkHeader& chunk);

 private:
  std::vector<CObjGDB*> m_objects;
  std::vector<std::int32_t> m_ids;
};

}  // namespace framework::detail

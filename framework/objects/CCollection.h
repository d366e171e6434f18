// CCollection: a named persistent group of objects, stored as their object ids ("COLL" holding
// "COLO") and resolved back to objects by its owner after loading.
#pragma once

#include <cstdint>

#include "framework/objects/CObjGDB.h"
#include "framework/objects/detail/ObjectIdList.h"

// Used by the sea and scenery objects. Members are kept as object ids (no references held):
// ResolveMembers turns them into objects, and GetMember hands out a member only while it is still
// the object registered under its id. Has no class record of its own (it answers CObjGDB's).
class CCollection : public CObjGDB {
 public:
  // Name "Collection", no members.
  CCollection();
  ~CCollection() override;

  // Appends object and its id (a fresh one when it has none).
  void AddMember(CObjGDB* object);
  // When no member is resolved yet, rebuilds the members from the ids (null for ids naming no
  // object); the number of members.
  int ResolveMembers();
  // Forgets the members and their ids.
  void RemoveAll();

  int GetMemberCount() const { return m_members.GetObjectCount(); }
  // The member at index while it is alive; null otherwise.
  CObjGDB* GetMember(int index) const { return m_members.Get(index); }
  const std::vector<std::int32_t>& GetMemberIds() const { return m_members.GetIds(); }

  // "OBGD", then "COLL" holding "COLO" (the ids). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013) (tag),
  // write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  framework::detail::ObjectIdList m_members;
};

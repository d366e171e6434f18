// CNodGroup in the object archive: its flags and its members as object references.
#include "framework/nod/CNodGroup.h"

#include <unordered_set>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/ResultCodes.h"
#include "framework/nod/detail/HoldCycles.h"

int CNodGroup::Serialize(CStockTool& archive) {
  int result = SerializeVersion(archive);
  if (result == framework::kOk) {
    result = CNod::Serialize(archive);
  }
  if (result == framework::kOk) {
    result = SerializeU16(archive, m_flags);
  }
  if (result == framework::kOk) {
    std::uint16_t refCounted = static_cast<std::uint16_t>(m_refCounted);
    result = SerializeU16(archive, refCounted);
    m_refCounted = static_cast<short>(refCounted);
  }
  if (result != framework::kOk) {
    return result;
  }
  return archive.IsStoring() ? StoreMembers(archive) : LoadMembers(archive);
}

int CNodGroup::StoreMembers(CStockTool& archive) {
  std::uint32_t stored = 0;
  NodPosition pos = GetHeadPosition();
  while (pos != kNoPosition) {
    if (GetNext(pos)) {
      ++stored;
    }
  }
  int result = SerializeU32(archive, stored);
  pos = GetHeadPosition();
  while (result == framework::kOk && pos != kNoPosition) {
    if (CNod* member = GetNext(pos)) {
      result = archive.WriteObject(member);
    }
  }
  return result;
}

int CNodGroup::LoadMembers(CStockTool& archive) {
  std::uint32_t stored = 0;
  int result = SerializeU32(archive, stored);
  // The archive is the only owner of the nodes it reads and lets them go when it ends, so a group
  // stored without reference counting would be left listing freed nodes: one with members loads
  // with counting on and keeps them.
  if (result == framework::kOk && stored > 0) {
    m_refCounted = 1;
  }
  // Every node this group's earlier members were checked against is complete by now and stays
  // as it is, so what was found to keep nothing of this group alive need not be walked again.
  std::unordered_set<const CNod*> cleared;
  for (std::uint32_t i = 0; result == framework::kOk && i < stored; ++i) {
    CNod* member = nullptr;
    result = archive.ReadObject(&member);
    if (result != framework::kOk || !member) {
      continue;
    }
    // A member that is this group, or keeps it alive, would make a cycle of nodes that keep each
    // other alive after the archive lets go of them: the group is refused, and emptied so that
    // everything read goes with the archive.
    if (framework::detail::HoldsOnTo(member, this, cleared)) {
      RemoveAll();
      return static_cast<int>(framework::kErrChunkRead);
    }
    Add(member);
  }
  return result;
}

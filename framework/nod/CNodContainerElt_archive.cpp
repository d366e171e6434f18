// CNodContainerElt in the object archive: key, current member and group.
#include "framework/nod/CNodContainerElt.h"

#include <unordered_set>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodGroup.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/ResultCodes.h"
#include "framework/nod/detail/HoldCycles.h"

int CNodContainerElt::Serialize(CStockTool& archive) {
  int result = SerializeVersion(archive);
  if (result == framework::kOk) {
    result = CNod::Serialize(archive);
  }
  if (result == framework::kOk) {
    result = SerializeU32(archive, m_key);
  }
  if (result != framework::kOk) {
    return result;
  }
  if (archive.IsStoring()) {
    result = archive.WriteObject(m_current);
    return result == framework::kOk ? archive.WriteObject(m_group.Get()) : result;
  }
  CNod* current = nullptr;
  result = archive.ReadObject(&current);
  if (result != framework::kOk) {
    return result;
  }
  CNod* group = nullptr;
  result = archive.ReadObject(&group);
  if (result != framework::kOk) {
    return result;
  }
  // A corrupt archive may name a node of another kind where the group belongs: refuse it as a
  // missing group rather than treat it as one.
  if (group && !group->IsKindOf(CNodGroup::ClassRecord()->classId)) {
    return framework::kErrNullOrNoMemory;
  }
  // A group that keeps this element alive would close a cycle: refused like a group that lists
  // itself.
  std::unordered_set<const CNod*> cleared;
  if (framework::detail::HoldsOnTo(group, this, cleared)) {
    return static_cast<int>(framework::kErrChunkRead);
  }
  SetGroup(static_cast<CNodGroup*>(group));
  // Only the group keeps a loaded member alive once the archive lets go of its nodes: a current
  // member outside the group would be left dangling, so it is cleared.
  m_current = current && m_group && m_group->Find(current) != kNoPosition ? current : nullptr;
  return framework::kOk;
}

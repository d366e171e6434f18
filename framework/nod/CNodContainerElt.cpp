// CNodContainerElt: a container key with its retained group and plain current member.
#include "framework/nod/CNodContainerElt.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodGroup.h"
#include "framework/nod/ResultCodes.h"

// Ties a key to a group it keeps alive and to a current member it merely points at.
DEFINE_CLASS_RECORD(CNodContainerElt, CNod)

CNodContainerElt::CNodContainerElt() = default;

CNodContainerElt::CNodContainerElt(std::uint32_t key) : m_key(key) {}

CNodContainerElt::~CNodContainerElt() { SetGroup(nullptr); }

std::uint32_t CNodContainerElt::GetKey() const { return m_key; }

CNodGroup* CNodContainerElt::GetGroup() const { return m_group.Get(); }

// The current member is left as it was, even when it came from the old group, so whoever swaps
// groups must reset it where needed.
void CNodContainerElt::SetGroup(CNodGroup* group) { m_group = NodRef<CNodGroup>::Retain(group); }

CNod* CNodContainerElt::GetCurrent() const { return m_current; }

void CNodContainerElt::SetCurrent(CNod* member) { m_current = member; }

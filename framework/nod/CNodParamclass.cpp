// CNodParamclass: a descriptor that hands its members over to the node it describes.
#include "framework/nod/CNodParamclass.h"

#include <utility>

#include "framework/nod/CNodClassRecord.h"

// Answers count and descriptor queries by asking the watched node at each call, so changes to the
// node's parameters show through.
DEFINE_CLASS_RECORD(CNodParamclass, CNodParamstruct)

CNodParamclass::CNodParamclass() = default;

CNodParamclass::CNodParamclass(std::string name, std::uint32_t typeWord, CNod* node, std::uint32_t extraWord)
    : CNodParamstruct(std::move(name), typeWord, extraWord) {
  Watch(node);
  // Recorded once for GetMemberCount; it does not follow the node afterwards as GetParamCount
  // does.
  SetMemberCount(node ? node->GetParamCount() : 0);
}

CNod* CNodParamclass::GetNode() const { return Watched(); }

int CNodParamclass::GetParamCount() { return Watched() ? Watched()->GetParamCount() : 0; }

CNodParam* CNodParamclass::GetParamDesc(CNodStack* path) { return Watched() ? Watched()->GetParamDesc(path) : nullptr; }

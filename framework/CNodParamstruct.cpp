// CNodParamstruct: member count and the element-binding hook of structured descriptors.
#include "framework/CNodParamstruct.h"

#include "framework/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CNodParamstruct, CNodParam)

void CNodParamstruct::SetMemberCount(int count) {
  m_memberCount = count;
}

int CNodParamstruct::GetMemberCount() const {
  return m_memberCount;
}

void CNodParamstruct::BindElement(CNod* element) {}

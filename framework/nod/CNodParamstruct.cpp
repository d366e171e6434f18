// CNodParamstruct: member count, the element-binding hook and the watched node of structured
// descriptors.
#include "framework/nod/CNodParamstruct.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CNodParamstruct, CNodParam)

CNodParamstruct::~CNodParamstruct() { Watch(nullptr); }

void CNodParamstruct::SetMemberCount(int count) { m_memberCount = count; }

int CNodParamstruct::GetMemberCount() const { return m_memberCount; }

void CNodParamstruct::BindElement(CNod* element) {}

int CNodParamstruct::OnRemovedFromParent(CNod* parent) {
  if (parent == m_watched) {
    // The parent unlists us itself; it is going away.
    m_watched = nullptr;
  }
  return 0;
}

void CNodParamstruct::Watch(CNod* node) {
  if (m_watched) {
    m_watched->RemoveChild(this);
  }
  m_watched = node;
  if (m_watched) {
    m_watched->AddChild(this);
  }
}

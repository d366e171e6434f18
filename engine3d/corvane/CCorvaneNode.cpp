// CCorvaneNode: an element leaves its list when it is destroyed while still linked.
#include "engine3d/corvane/CCorvaneNode.h"

#include "engine3d/corvane/CCorvaneList.h"

CCorvaneNode::~CCorvaneNode() {
  if (m_owner) m_owner->Remove(this);
}

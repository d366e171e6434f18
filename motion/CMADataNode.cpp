// Value source: writing into inputs, reading from an output.
#include "motion/CMADataNode.h"

#include "motion/CMNIPort.h"
#include "motion/CMNOPort.h"
#include "motion/CMNode.h"

// Carries a value between outside code and a motion graph: writes go to the target inputs, reads
// come from the bound output. The target list owns nothing, so each entry's reference is counted
// by hand, while NodRef holds the bound output and the stored value. Each write ends by running
// the callbacks.
CMADataNode::CMADataNode() = default;

CMADataNode::~CMADataNode() {
  BindOutputPort(nullptr);
  while (CMNIPort* target = m_targets.PopBack()) target->Release();
}

void CMADataNode::BindOutputPort(CMNOPort* port) { m_boundOutput = NodRef<CMNOPort>::Retain(port); }

void CMADataNode::BindToNodeOutput(CMNode* node) {
  if (node != nullptr && node->GetOutputPort() != nullptr) BindOutputPort(node->GetOutputPort());
}

void CMADataNode::AddTargetPort(CMNIPort* port) {
  if (port == nullptr) return;
  // One reference per entry: a port added twice is held twice, and RemoveTargetPort releases it
  // once for each entry it drops.
  port->AddRef();
  m_targets.Append(port);
}

void CMADataNode::AddTargetInput(CMNode* node, int number) {
  if (node != nullptr) AddTargetPort(node->GetInput(number));
}

uint32_t CMADataNode::RemoveTargetPort(CMNIPort* port) {
  uint32_t removed = 0;
  while (port != nullptr && m_targets.Remove(port)) {
    port->Release();
    ++removed;
  }
  return removed;
}

bool CMADataNode::HasTargets() const { return m_targets.GetCount() > 0 || m_boundOutput; }

int CMADataNode::SetValue(CMNData* value) {
  if (!HasTargets()) StoreValue(value);
  if (m_targets.GetCount() > 0) {
    StoreValue(value);
    for (uint32_t i = 1; i <= m_targets.GetCount(); ++i) {
      CMNIPort* target = m_targets.Get(i);
      target->SetValue(value);
      target->InvalidateDownstream();
    }
  }
  return CallAll(0);
}

CMNData* CMADataNode::GetValue() {
  if (m_boundOutput) {
    // A port without an owner can no longer pull, so its last held value is returned.
    CMNode* owner = m_boundOutput->GetOwner();
    return owner != nullptr ? owner->GetOutput() : m_boundOutput->GetHeldValue();
  }
  if (m_targets.GetCount() > 0) return m_targets.Get(1)->GetValue();
  return GetStoredValue();
}

bool CMADataNode::Differs(const CMAData* other) const {
  const auto* o = dynamic_cast<const CMADataNode*>(other);
  // Two unbound sources both have a null output, so they never count as different, whatever their
  // values.
  return o != nullptr && CMAData::Differs(other) && o->m_boundOutput.Get() != m_boundOutput.Get();
}

// Input port of a motion node: pulling, forwarding, disconnection and invalidation.
#include "motion/CMNIPort.h"

#include "motion/CMNOPort.h"
#include "motion/CMNode.h"

CMNIPort::~CMNIPort() { DisconnectFully(); }

void CMNIPort::SetValue(CMNData* value) {
  CMNPort::SetValue(value);
  if (!m_forwards) return;
  for (uint32_t i = 1; i <= m_forwards->GetCount(); ++i) m_forwards->Get(i)->SetValue(value);
}

CMNData* CMNIPort::GetValue() {
  if (m_source != nullptr) {
    CMNode* owner = m_source->GetOwner();
    CMNData* v = owner != nullptr ? owner->GetOutput() : m_source->GetHeldValue();
    SetValue(v);
    m_valid = 1;
    return v;
  }
  if (m_forwardedFrom != nullptr) {
    CMNData* v = m_forwardedFrom->GetValue();
    SetValue(v);
    m_valid = 1;
    return v;
  }
  m_valid = 1;
  return GetHeldValue();
}

void CMNIPort::Validate() {
  m_valid = 1;
  if (!m_forwards) return;
  for (uint32_t i = 1; i <= m_forwards->GetCount(); ++i) m_forwards->Get(i)->Validate();
}

void CMNIPort::Disconnect() {
  // Each link is referenced both ways; the reference a list held on this port is dropped last,
  // because the caller (a node or a value source) still holds its own.
  int selfReleases = 0;
  if (m_source != nullptr) {
    CMNOPort* source = m_source;
    if (source->m_targets.RemoveLast(this)) ++selfReleases;
    m_source = nullptr;
    source->Release();
  }
  if (m_forwardedFrom != nullptr) {
    CMNIPort* outer = m_forwardedFrom;
    if (outer->m_forwards && outer->m_forwards->RemoveLast(this)) ++selfReleases;
    m_forwardedFrom = nullptr;
    outer->Release();
  }
  for (int i = 0; i < selfReleases; ++i) Release();
}

void CMNIPort::DisconnectFully() {
  Disconnect();
  if (!m_forwards) return;
  int selfReleases = 0;
  while (CMNIPort* inner = m_forwards->PopBack()) {
    inner->m_forwardedFrom = nullptr;
    inner->Release();
    ++selfReleases;
  }
  m_forwards.reset();
  for (int i = 0; i < selfReleases; ++i) Release();
}

void CMNIPort::InvalidateDownstream() {
  if (!GetValidFlag()) return;
  Invalidate();
  if (m_forwards) {
    for (uint32_t i = 1; i <= m_forwards->GetCount(); ++i) {
      m_forwards->Get(i)->InvalidateDownstream();
    }
    return;
  }
  if (GetOwner() != nullptr) GetOwner()->GetOutputPort()->InvalidateDownstream();
}

void CMNIPort::ConnectSource(CMNOPort* source) {
  if (m_source == source) return;
  if (m_source != nullptr) {
    // Leave the old output's target list, so that output no longer counts this input.
    CMNOPort* old = m_source;
    if (old->m_targets.RemoveLast(this)) Release();
    m_source = nullptr;
    old->Release();
  }
  source->m_targets.Append(this);
  AddRef();
  Hold(m_source, source);
}

bool CMNIPort::AddForward(CMNIPort* inner) {
  if (inner == nullptr || inner == this || inner->m_forwardedFrom != nullptr) return false;
  for (CMNIPort* p = m_forwardedFrom; p != nullptr; p = p->m_forwardedFrom) {
    if (p == inner) return false;
  }
  if (!m_forwards) m_forwards = std::make_unique<CLinkList<CMNIPort>>();
  m_forwards->Append(inner);
  inner->AddRef();
  Hold(inner->m_forwardedFrom, this);
  return true;
}

// Output port of a motion node: disconnection, mirroring and the output invalidation rule.
#include "motion/CMNOPort.h"

#include "motion/CMNIPort.h"

CMNOPort::~CMNOPort() { DisconnectFully(); }

void CMNOPort::Disconnect() {
  // Self references are dropped last: the owning node still holds its own.
  int selfReleases = 0;
  while (CMNIPort* target = m_targets.PopBack()) {
    target->m_source = nullptr;
    target->Release();
    ++selfReleases;
  }
  if (m_mirror != nullptr) {
    CMNOPort* mirror = m_mirror;
    mirror->m_mirroredSource = nullptr;
    m_mirror = nullptr;
    mirror->Release();
    ++selfReleases;
  }
  for (int i = 0; i < selfReleases; ++i) Release();
}

void CMNOPort::DisconnectFully() {
  Disconnect();
  if (m_mirroredSource == nullptr) return;
  CMNOPort* inner = m_mirroredSource;
  inner->m_mirror = nullptr;
  m_mirroredSource = nullptr;
  inner->Release();
  Release();
}

void CMNOPort::InvalidateDownstream() {
  for (CMNOPort* o = this; o != nullptr && o->GetValidFlag(); o = o->m_mirror) {
    o->Invalidate();
    for (uint32_t i = 1; i <= o->m_targets.GetCount(); ++i) {
      o->m_targets.Get(i)->InvalidateDownstream();
    }
  }
}

bool CMNOPort::MirrorFrom(CMNOPort* inner) {
  if (inner == nullptr || inner == this || m_mirroredSource != nullptr || inner->m_mirror != nullptr) {
    return false;
  }
  // Refused when inner already repeats this port, directly or through other mirrors.
  for (const CMNOPort* p = inner->m_mirroredSource; p != nullptr; p = p->m_mirroredSource) {
    if (p == this) return false;
  }
  Hold(m_mirroredSource, inner);
  Hold(inner->m_mirror, this);
  return true;
}

// CNodMetaParam: binding to a target and path, forwarding to the target, unbinding when the
// target goes.
#include "framework/nod/CNodMetaParam.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodParam.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/ResultCodes.h"

// Keeps a node and an index path together and forwards parameter operations to that node. Bind
// looks up a dotted name to get the path, and each forwarding call first goes through Ready, which
// needs both target and path and rewinds the path. The binding lists itself as a child of its
// target, so OnRemovedFromParent can clear everything when the target goes.
DEFINE_CLASS_RECORD(CNodMetaParam, CNod)

namespace {

constexpr int kUnbound = -1;

}  // namespace

CNodMetaParam::CNodMetaParam() = default;

CNodMetaParam::CNodMetaParam(CNod* target, CNodStack* path) : m_path(NodRef<CNodStack>::Retain(path)) {
  TakeTarget(target);
}

CNodMetaParam::~CNodMetaParam() {
  // Unlisting comes first: a target that outlives this binding would otherwise keep a child entry
  // for a destroyed object.
  LeaveTarget();
  DropPathAndDesc();
}

void CNodMetaParam::LeaveTarget() {
  if (m_target) {
    m_target->RemoveChild(this);
    m_target = nullptr;
  }
}

void CNodMetaParam::TakeTarget(CNod* node) {
  m_target = node;
  if (m_target) {
    m_target->AddChild(this);
  }
}

void CNodMetaParam::DropPathAndDesc() {
  m_path.Reset();
  m_desc.Reset();
}

int CNodMetaParam::Bind(CNod* node, const char* dotted) {
  if (!node) {
    return framework::kErrNullOrNoMemory;
  }
  DropPathAndDesc();
  LeaveTarget();
  TakeTarget(node);
  // When the name is not found the target stays taken but the path is null, so GetTarget returns
  // the node while GetValue and the other forwarding calls still report -1.
  m_path = NodRef<CNodStack>::Retain(node->FindByPath(dotted));
  return m_path ? framework::kOk : kUnbound;
}

int CNodMetaParam::SetTarget(CNod* node) {
  LeaveTarget();
  TakeTarget(node);
  DropPathAndDesc();
  return framework::kOk;
}

bool CNodMetaParam::Ready() {
  if (!m_target || !m_path) {
    return false;
  }
  // Operations consume the path's steps as they resolve it, so without the rewind a second call
  // would start where the first one stopped.
  m_path->Rewind();
  return true;
}

int CNodMetaParam::GetValue(ParamValueRef* out) { return Ready() ? m_target->GetParam(m_path.Get(), out) : kUnbound; }

int CNodMetaParam::SetValue(void* value) { return Ready() ? m_target->SetParam(m_path.Get(), value) : kUnbound; }

int CNodMetaParam::AddElement(void* value) {
  return Ready() ? m_target->AddParamElement(m_path.Get(), value) : kUnbound;
}

int CNodMetaParam::RemoveElement(void* value) {
  return Ready() ? m_target->RemoveParamElement(m_path.Get(), value) : kUnbound;
}

int CNodMetaParam::OpA(void* value) { return Ready() ? m_target->ParamOpA(m_path.Get(), value) : kUnbound; }

int CNodMetaParam::OpB(void* value) { return Ready() ? m_target->ParamOpB(m_path.Get(), value) : kUnbound; }

int CNodMetaParam::DeleteElement() { return Ready() ? m_target->DeleteParamElement(m_path.Get()) : kUnbound; }

CNod* CNodMetaParam::GetTarget() { return m_target; }

CNodParam* CNodMetaParam::GetDesc() {
  // A null result is not remembered, so the next call looks the descriptor up again.
  if (!m_desc && Ready()) m_desc = NodRef<CNodParam>::Retain(m_target->GetParamDesc(m_path.Get()));
  return m_desc.Get();
}

CNodStack* CNodMetaParam::GetPath() { return m_path.Get(); }

int CNodMetaParam::OpC() { return Ready() ? m_target->ParamOpC(m_path.Get()) : framework::kOk; }

int CNodMetaParam::OnRemovedFromParent(CNod* parent) {
  if (parent == m_target) {
    // The target unlists us itself; it is going away.
    m_target = nullptr;
    DropPathAndDesc();
  }
  return framework::kOk;
}

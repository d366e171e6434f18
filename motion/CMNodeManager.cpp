// Node manager: the table of creatable kinds, node lifetimes and the global time.
#include "motion/CMNodeManager.h"

#include <new>

#include "motion/CMADataNode.h"
#include "motion/CMNFloat.h"
#include "motion/nodes/CMMNodDefSAS.h"
#include "motion/nodes/CMMNodGiveArcLen.h"
#include "motion/nodes/CMMNodGlobMat.h"
#include "motion/nodes/CMMNodMotionPath.h"
#include "motion/nodes/CMNodeArcLen.h"
#include "motion/nodes/CMNodeBlend.h"
#include "motion/nodes/CMNodeCurves.h"
#include "motion/nodes/CMNodeDefSAS.h"
#include "motion/nodes/CMNodeDyn1.h"
#include "motion/nodes/CMNodeDynV3.h"
#include "motion/nodes/CMNodeEpiTrochoid.h"
#include "motion/nodes/CMNodeHelix.h"
#include "motion/nodes/CMNodeKFFLoat.h"
#include "motion/nodes/CMNodeKFQuat.h"
#include "motion/nodes/CMNodeKFV3.h"
#include "motion/nodes/CMNodeKeyLists.h"
#include "motion/nodes/CMNodeLocMat.h"
#include "motion/nodes/CMNodeMatMult.h"
#include "motion/nodes/CMNodeNormCoord.h"
#include "motion/nodes/CMNodePlaneCol1.h"
#include "motion/nodes/CMNodeQuatFromOrient.h"
#include "motion/nodes/CMNodeRepere.h"
#include "motion/nodes/CMNodeRoll.h"
#include "motion/nodes/CMNodeSFromT.h"
#include "motion/nodes/CMNodeSin.h"
#include "motion/nodes/CMNodeSin3.h"
#include "motion/nodes/CMNodeSwitch2.h"
#include "motion/nodes/CMNodeTimeCond.h"
#include "motion/nodes/CMNodeTimeStart.h"
#include "motion/nodes/CMNodeTrigger.h"
#include "motion/nodes/CMNodeV3FromFloat.h"
#include "motion/nodes/CMNodeVFromS.h"

namespace {

// Builds motion nodes from a fixed table that pairs type records with factory functions, and feeds
// one shared animation time to them. CreateNode looks the type up in the table, falls back to the
// base factory and hands the result to RegisterNode, which takes the manager's reference. Time is
// a single float object: SetTime changes it and pushes it through the time source into the inputs
// added by BindTime. On the way out, a node is cut from the time or from its links before the
// manager's reference is released.
struct KindRecord {
  const std::type_info& type;
  CMNode* (*create)(const char* name);
};

template <class T>
CMNode* Named(const char* name) {
  // When the node's own memory cannot be allocated this gives null, which CreateNode returns and
  // RegisterNode ignores.
  return new (std::nothrow) T(name);
}

// Kinds whose constructor always uses its own fixed name.
template <class T>
CMNode* FixedName(const char*) {
  return new (std::nothrow) T();
}

// The order in which types are compared; the first match wins.
const KindRecord kKinds[] = {
    {typeid(CMNodeSin), Named<CMNodeSin>},
    {typeid(CMNodeSin3), Named<CMNodeSin3>},
    {typeid(CMNodeRepere), Named<CMNodeRepere>},
    {typeid(CMNodeKFFLoat), Named<CMNodeKFFLoat>},
    {typeid(CMNodeKFV3), Named<CMNodeKFV3>},
    {typeid(CMNodeKFQuat), Named<CMNodeKFQuat>},
    {typeid(CMNodeHelix), Named<CMNodeHelix>},
    {typeid(CMNodeLocMat), Named<CMNodeLocMat>},
    {typeid(CMNodeMatMult), Named<CMNodeMatMult>},
    {typeid(CMMNodGlobMat), Named<CMMNodGlobMat>},
    {typeid(CMNodeSwitch2), Named<CMNodeSwitch2>},
    {typeid(CMNodeTimeCond), Named<CMNodeTimeCond>},
    {typeid(CMNodeBlend), Named<CMNodeBlend>},
    {typeid(CMNodeDynV3), Named<CMNodeDynV3>},
    {typeid(CMNodeArcLen), Named<CMNodeArcLen>},
    {typeid(CMNodeVFromS), Named<CMNodeVFromS>},
    {typeid(CMMNodMotionPath), Named<CMMNodMotionPath>},
    {typeid(CMNodeEpiTrochoid), Named<CMNodeEpiTrochoid>},
    {typeid(CMNodeCurves), Named<CMNodeCurves>},
    {typeid(CMNodeV3FromFloat), Named<CMNodeV3FromFloat>},
    {typeid(CMNodeTrigger), Named<CMNodeTrigger>},
    {typeid(CMNodeQuatFromOrient), Named<CMNodeQuatFromOrient>},
    {typeid(CMNodeRoll), Named<CMNodeRoll>},
    {typeid(CMNodeSFromT), Named<CMNodeSFromT>},
    {typeid(CMMNodGiveArcLen), Named<CMMNodGiveArcLen>},
    {typeid(CMNodeDyn1), Named<CMNodeDyn1>},
    {typeid(CMNodePlaneCol1), FixedName<CMNodePlaneCol1>},
    {typeid(CMNodeNormCoord), Named<CMNodeNormCoord>},
    {typeid(CMNodeDefSAS), Named<CMNodeDefSAS>},
    {typeid(CMMNodDefSAS), FixedName<CMMNodDefSAS>},
    {typeid(CMNodeKeyLists), Named<CMNodeKeyLists>},
    {typeid(CMNodeTimeStart), Named<CMNodeTimeStart>},
};

// The serial of the last manager made.
uint64_t g_lastSerial = 0;

}  // namespace

// The serial is counted up before it is stored, so the first manager gets 1, the second 2.
CMNodeManager::CMNodeManager()
    : m_timeSource(new CMADataNode()), m_time(NodRef<CMNFloat>::Adopt(new CMNFloat(0.0f))), m_serial(++g_lastSerial) {
  m_timeSource->SetValue(m_time.Get());
}

CMNodeManager::~CMNodeManager() {
  // Links are dropped before the release because others may hold references too: such a node
  // outlives the manager, but without its connections. The time source is deleted only after this
  // loop.
  while (CMNode* node = m_nodes.PopBack()) {
    DisconnectNode(node);
    node->Release();
  }
  m_time.Reset();
  delete m_timeSource;
}

CMNode* CMNodeManager::CreateNode(const std::type_info& type, const char* name) {
  CMNode* node = nullptr;
  bool known = false;
  for (const KindRecord& kind : kKinds) {
    // Compares exact type identity: a class derived from a listed kind does not match the record
    // of its base.
    if (kind.type == type) {
      node = kind.create(name);
      known = true;
      break;
    }
  }
  // Reached for types missing from the table; a listed kind whose allocation failed stays null and
  // is not tried again here.
  if (!known) node = CMNodeCtrl::CreateNode(type, name);
  // A node from the table ends up with the manager's reference alone, so a caller that keeps it
  // beyond DeleteNode must take its own. A plain CMNode already carries the caller's reference.
  RegisterNode(node, type);
  return node;
}

void CMNodeManager::DeleteNode(CMNode* node) {
  // Removal from the list doubles as the ownership test: a node the manager does not hold keeps
  // its time bindings and its references.
  if (node == nullptr || !m_nodes.RemoveLast(node)) return;
  // The time no longer writes into a node that is gone.
  for (int i = 1; i <= node->GetInputCount(); ++i) m_timeSource->RemoveTargetPort(node->GetInput(i));
  // Must come last, as it may destroy the node whose inputs the loop above still reads.
  node->Release();
}

// Does not look for duplicates: a node registered twice is listed twice with two references, and
// one DeleteNode gives back one of them.
void CMNodeManager::RegisterNode(CMNode* node, const std::type_info& type) {
  if (node == nullptr) return;
  node->AddRef();
  m_nodes.Append(node);
}

void CMNodeManager::BindTime(CMNode* node, int number) { m_timeSource->AddTargetInput(node, number); }

void CMNodeManager::SetTime(float time) {
  m_time->Set(time);
  // Changing the float alone notifies nobody; handing the same object to the time source again is
  // what pushes the new time into the bound inputs.
  m_timeSource->SetValue(m_time.Get());
}

float CMNodeManager::GetTime() const { return m_time->Get(); }

uint32_t CMNodeManager::GetBoundInputCount() const { return m_timeSource->GetTargetCount(); }

void CMNodeManager::DisconnectNode(CMNode* node) {
  if (node == nullptr) return;
  node->DisconnectOutput();
  node->DisconnectInputs();
}

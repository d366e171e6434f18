// CMADataNode: value source joining code outside a motion graph to it, as a writer or as a reader.
#pragma once

#include <cstdint>

#include "framework/nod/NodRef.h"
#include "motion/CCBClass.h"
#include "motion/CLinkList.h"
#include "motion/CMAData.h"

class CMNIPort;
class CMNOPort;
class CMNode;

// As a writer, a CMADataNode pushes one value object into its target inputs and invalidates
// what lies downstream (the node manager's global time works this way). As a reader it is bound
// to one node's output and pulls it. It references ports, never nodes: a port whose node is gone
// keeps its last value and no longer pulls. Callbacks run after every write.
class CMADataNode : public CMAData, public CCBClass {
 public:
  CMADataNode();
  ~CMADataNode() override;

  // Holds `port` (null allowed) in place of the previous bound output.
  void BindOutputPort(CMNOPort* port);
  void BindToNodeOutput(CMNode* node);
  void AddTargetPort(CMNIPort* port);
  // Adds input `number` (1-based) of `node` when it exists.
  void AddTargetInput(CMNode* node, int number);
  // Drops every entry of `port` from the targets, releasing each; the number dropped.
  uint32_t RemoveTargetPort(CMNIPort* port);
  bool HasTargets() const;
  uint32_t GetTargetCount() const { return m_targets.GetCount(); }
  CMNOPort* GetBoundOutput() const { return m_boundOutput.Get(); }
  // 1-based; null for 0 or a number above the count.
  CMNIPort* GetTarget(uint32_t number) const { return m_targets.Get(number); }

  // Stores `value` (also in every target, invalidating downstream), then runs the callbacks.
  // A source with a bound output and no targets only runs the callbacks. Returns 0.
  int SetValue(CMNData* value) override;
  // The bound output pulled, else target 1's value, else the stored value.
  CMNData* GetValue() override;
  // True when the values differ and the sources are bound to different outputs.
  bool Differs(const CMAData* other) const override;

 private:
  NodRef<CMNOPort> m_boundOutput;
  CLinkList<CMNIPort> m_targets;
};

// CMNodeManager: creates motion nodes by kind, keeps them alive, and owns the global time.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "framework/nod/NodRef.h"
#include "motion/CLinkList.h"
#include "motion/CMNodeCtrl.h"

class CMADataNode;
class CMNFloat;

// CMNodeManager creates the 32 node kinds of the library by type record and holds one reference
// on every node it creates or registers, in creation order, until DeleteNode or its own end
// (last node first). It owns the global animation time (seconds: the game passes its
// milliseconds x 0.001): one float value that SetTime writes into every input bound with
// BindTime, invalidating what lies downstream. The game has one manager, owned by its
// key-framer.
class CMNodeManager : public CMNodeCtrl {
 public:
  CMNodeManager();
  ~CMNodeManager() override;

  // A node of the kind whose type record is `type`, named `name` (except the kinds with a fixed
  // name), registered with the manager's one reference. Falls back to the base factory (the
  // plain CMNode, which then also carries the caller's reference). Null for an unknown type or
  // when memory ran out; nothing is registered then.
  CMNode* CreateNode(const std::type_info& type, const char* name) override;
  // Unbinds the node's inputs from the global time and releases the manager's reference on
  // `node`; nothing when the manager does not hold it.
  virtual void DeleteNode(CMNode* node);
  // Takes a reference on `node` and appends it; nothing for null.
  virtual void RegisterNode(CMNode* node, const std::type_info& type);

  // Makes SetTime write into input `number` of `node`, from the next SetTime on.
  void BindTime(CMNode* node, int number);
  // Sets the global time (seconds) and pushes it into every bound input.
  void SetTime(float time);
  float GetTime() const;
  // Drops every link of `node`, output first.
  void DisconnectNode(CMNode* node);

  // Told apart from every other manager of the run, present or past (never reused, unlike an
  // address), so a graph made in one manager can see that the current manager is another.
  uint64_t GetSerial() const { return m_serial; }
  uint32_t GetNodeCount() const { return m_nodes.GetCount(); }
  // Inputs that SetTime writes into.
  uint32_t GetBoundInputCount() const;
  // 1-based, in creation order; null for 0 or a number above the count.
  CMNode* GetNode(uint32_t number) const { return m_nodes.Get(number); }

 private:
  CMADataNode* m_timeSource;
  NodRef<CMNFloat> m_time;
  CLinkList<CMNode> m_nodes;
  uint64_t m_serial;
};

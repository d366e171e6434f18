// CNodMetaParam: the bound parameter: a node and an index path kept together, so a parameter found by name can
// be read and written later.
#pragma once

#include "framework/nod/CNod.h"
#include "framework/nod/NodRef.h"

// Binds a target node and a path (retained) to one parameter. It makes itself a child of the
// target (without retaining it), so when the target goes away the binding is cleared and every
// operation then reports "unbound" (-1, 0 for OpC, null for GetDesc) instead of touching a freed
// node. Each operation rewinds the path before forwarding to the target.
class CNodMetaParam : public CNod {
 public:
  CNodMetaParam();
  // Takes the target (may be null) and retains the path (may be null).
  CNodMetaParam(CNod* target, CNodStack* path);
  // Leaves the target; releases path and descriptor.
  ~CNodMetaParam() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Drops path and descriptor, leaves the old target and takes node, then finds the dotted name
  // on it. 0; -1 when no parameter has that name; kErrNullOrNoMemory (256) for a null node.
  virtual int Bind(CNod* node, const char* dotted);
  // Leaves the old target, takes the new one, drops path and descriptor. 0.
  virtual int SetTarget(CNod* node);
  // The target's GetParam, SetParam, AddParamElement, RemoveParamElement, ParamOpA, ParamOpB and
  // DeleteParamElement along the path; -1 when unbound.
  virtual int GetValue(ParamValueRef* out);
  virtual int SetValue(void* value);
  virtual int AddElement(void* value);
  virtual int RemoveElement(void* value);
  virtual int OpA(void* value);
  virtual int OpB(void* value);
  virtual int DeleteElement();
  virtual CNod* GetTarget();
  // The parameter's descriptor, resolved on first use and kept (retained) until the binding
  // changes; null when unbound. The caller AddRefs it to keep it longer.
  virtual CNodParam* GetDesc();
  virtual CNodStack* GetPath();
  // The target's ParamOpC along the path; 0 when unbound.
  virtual int OpC();

  // Clears target, path and descriptor when the parent is the target.
  int OnRemovedFromParent(CNod* parent) override;

 private:
  // Rewinds the path; false when there is no target or no path.
  bool Ready();
  void LeaveTarget();
  void TakeTarget(CNod* node);
  void DropPathAndDesc();

  CNod* m_target = nullptr;
  NodRef<CNodStack> m_path;
  NodRef<CNodParam> m_desc;
};

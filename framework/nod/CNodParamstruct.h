// CNodParamstruct: the descriptor of a structured parameter, one whose members are parameters themselves.
#pragma once

#include "framework/nod/CNodParam.h"

// A parameter with members that a dotted name can step into (FindByPath goes on only through
// descriptors of this kind). It records how many members it had when made; BindElement lets a
// descriptor used as an element template take the element it is to describe.
//
// The kinds that describe a node (a group element, a group) watch it without holding a
// reference: the descriptor lists itself as the node's child, and when the node goes the
// descriptor forgets it and describes nothing from then on. So a descriptor kept by a bound
// parameter, or by any caller, never reaches a node that left its group and was freed.
class CNodParamstruct : public CNodParam {
 public:
  using CNodParam::CNodParam;
  // Leaves the watched node's child list.
  ~CNodParamstruct() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  virtual void SetMemberCount(int count);
  int GetMemberCount() const;
  // Takes the element the template stands for; this kind describes no element.
  virtual void BindElement(CNod* element);

  // Forgets the watched node when that node is the parent going away.
  int OnRemovedFromParent(CNod* parent) override;

 protected:
  // Starts watching node (null: none), leaving the one watched before.
  void Watch(CNod* node);
  // The watched node; null once it has gone.
  CNod* Watched() const { return m_watched; }

 private:
  int m_memberCount = 0;
  CNod* m_watched = nullptr;
};

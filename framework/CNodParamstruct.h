// The descriptor of a structured parameter, one whose members are parameters themselves.
#pragma once

#include "framework/CNodParam.h"

// A parameter with members that a dotted name can step into (FindByPath goes on only through
// descriptors of this kind). It records how many members it had when made; BindElement lets a
// descriptor used as an element template take the element it is to describe.
class CNodParamstruct : public CNodParam {
 public:
  using CNodParam::CNodParam;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  virtual void SetMemberCount(int count);
  int GetMemberCount() const;
  // Takes the element the template stands for; this kind describes no element.
  virtual void BindElement(CNod* element);

 private:
  int m_memberCount = 0;
};

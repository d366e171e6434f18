// CNodParamGroup: the descriptor of a group parameter: its members are the group's elements, "elem[n]".
#pragma once

#include <string>

#include "framework/nod/CNodParamstruct.h"

class CNodGroup;

// Describes a group, watched (see CNodParamstruct), whose elements are named by the element name
// and their index, "elem[2]". It resolves the element step of a path and
// hands the remaining steps to the element, or, with an element template, to the template bound
// to that element. Every operation does nothing (0, or null) without a group or without a step
// to take, except AddParamElement, which appends to the group when the path is used up; an index
// with no element gives kErrNotFound (8192) (null from GetParamDesc, 0 from ParamOpC).
class CNodParamGroup : public CNodParamstruct {
 public:
  CNodParamGroup();
  // Sets the member count to the group's member count.
  CNodParamGroup(std::string name, std::uint32_t typeWord, CNodGroup* group, std::string elementName,
                 std::uint32_t extraWord, CNodParamstruct* elementTemplate);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The described group; null without one or once it has gone.
  CNodGroup* GetGroup() const;

  // The element's value: out points at the element when the element step was the last.
  int GetParam(CNodStack* path, ParamValueRef* out) override;
  // With the element step last and a non-null value (a node), the value replaces the element.
  int SetParam(CNodStack* path, void* value) override;
  // The path used up: value (a node) is appended to the group.
  int AddParamElement(CNodStack* path, void* value) override;
  // With the element step last, value (a node) is removed from the group.
  int RemoveParamElement(CNodStack* path, void* value) override;
  int ParamOpA(CNodStack* path, void* value) override;
  int ParamOpB(CNodStack* path, void* value) override;
  // With the element step last, the element is removed from the group.
  int DeleteParamElement(CNodStack* path) override;
  // The group's member count, 0 without a group.
  int GetParamCount() override;
  // With the element step last, a new CNodParamclass "elem[n]" describing the element.
  CNodParam* GetParamDesc(CNodStack* path) override;
  int ParamOpC(CNodStack* path) override;

 private:
  enum class StepState { kSkip, kMissing, kFound };
  struct ElementStep {
    StepState state = StepState::kSkip;
    std::int32_t index = 0;
    CNod* element = nullptr;
    // The element, or the template bound to it, which receives the remaining steps.
    CNod* subject = nullptr;
  };
  // Consumes the element step of the path.
  ElementStep TakeElement(CNodStack* path);
  // The result of an operation whose element step found nothing to act on: kErrNotFound (8192) or 0.
  static int Unresolved(const ElementStep& step);
  // Takes the element step and hands the remaining steps to op(subject); 0 when none remain.
  template <class Op>
  int PassOn(CNodStack* path, Op op);

  CNodParamstruct* m_template = nullptr;
  std::string m_elementName;
};

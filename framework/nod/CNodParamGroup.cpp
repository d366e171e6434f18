// CNodParamGroup: the element step of a group parameter and what each operation does there.
#include "framework/nod/CNodParamGroup.h"

#include <climits>
#include <new>
#include <string>
#include <utility>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodGroup.h"
#include "framework/nod/CNodParamclass.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"

// Resolves one element step of a path against the watched group and passes the remaining steps on.
// TakeElement does this for the operations and yields the element plus a subject, which is the
// element itself or the shared template bound to it. Each operation then checks whether the path
// is used up: if so it acts on the element or group itself, otherwise it forwards to the subject.
// The path is consumed on the way, so the caller must supply it positioned at the element step.
DEFINE_CLASS_RECORD(CNodParamGroup, CNodParamstruct)

CNodParamGroup::CNodParamGroup() = default;

CNodParamGroup::CNodParamGroup(std::string name, std::uint32_t typeWord, CNodGroup* group, std::string elementName,
                               std::uint32_t extraWord, CNodParamstruct* elementTemplate)
    : CNodParamstruct(std::move(name), typeWord, extraWord),
      m_template(elementTemplate),
      m_elementName(std::move(elementName)) {
  Watch(group);
  // This count is fixed at construction, while GetParamCount asks the group each time, so the two
  // differ once members are added or removed.
  SetMemberCount(group ? group->GetCount() : 0);
}

// The cast holds because the constructor passes only a CNodGroup to Watch.
CNodGroup* CNodParamGroup::GetGroup() const { return static_cast<CNodGroup*>(Watched()); }

CNodParamGroup::ElementStep CNodParamGroup::TakeElement(CNodStack* path) {
  ElementStep step;
  if (!GetGroup() || !path) {
    return step;
  }
  // Every index is the group's own: element numbers start at 0.
  if (path->TakeStep(INT_MIN, &step.index) != CNodStack::Step::kOwn) {
    return step;
  }
  // The index is not range-checked here; a null element marks it missing. In a group of 2, steps 0
  // and 1 are found and step 2 ends as kMissing.
  step.element = GetGroup()->GetAtIndex(step.index);
  if (!step.element) {
    step.state = StepState::kMissing;
    return step;
  }
  step.subject = step.element;
  if (m_template) {
    // One template serves every element, so it must be bound again on each step; a subject stands
    // for this element only until the next TakeElement.
    m_template->BindElement(step.element);
    step.subject = m_template;
  }
  step.state = StepState::kFound;
  return step;
}

int CNodParamGroup::Unresolved(const ElementStep& step) {
  return step.state == StepState::kMissing ? framework::kErrNotFound : framework::kOk;
}

template <class Op>
int CNodParamGroup::PassOn(CNodStack* path, Op op) {
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    return Unresolved(step);
  }
  return path->IsUsedUp() ? framework::kOk : op(step.subject);
}

int CNodParamGroup::GetParam(CNodStack* path, ParamValueRef* out) {
  if (!out) {
    return framework::kErrNullOrNoMemory;
  }
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    return Unresolved(step);
  }
  // Cleared before forwarding, so out holds null if the subject writes nothing. When the step is
  // unresolved, out keeps its old contents.
  out->pointer = nullptr;
  if (path->IsUsedUp()) {
    out->pointer = step.element;
    return framework::kOk;
  }
  return step.subject->GetParam(path, out);
}

int CNodParamGroup::SetParam(CNodStack* path, void* value) {
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    return Unresolved(step);
  }
  // With a template even a used-up path goes to the template, so the group's own entry is replaced
  // only when there is none.
  if (m_template || !path->IsUsedUp()) {
    return step.subject->SetParam(path, value);
  }
  if (!value) {
    return framework::kOk;
  }
  CNodGroup* group = GetGroup();
  return group->SetAt(static_cast<CNod*>(value), group->Find(step.element));
}

int CNodParamGroup::AddParamElement(CNodStack* path, void* value) {
  if (!GetGroup() || !path) {
    return framework::kOk;
  }
  // Must be tested before TakeElement, because here a used-up path means appending to the group,
  // not a missing step.
  if (path->IsUsedUp()) {
    return GetGroup()->Add(static_cast<CNod*>(value));
  }
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    // Unlike the other operations, a step that is not the group's own gives kErrNotFound here too,
    // not 0.
    return framework::kErrNotFound;
  }
  return step.subject->AddParamElement(path, value);
}

int CNodParamGroup::RemoveParamElement(CNodStack* path, void* value) {
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    return Unresolved(step);
  }
  if (path->IsUsedUp()) {
    // The step only has to name an existing element; what is removed is value, which may sit at
    // another index.
    return GetGroup()->Remove(static_cast<CNod*>(value));
  }
  return step.subject->RemoveParamElement(path, value);
}

int CNodParamGroup::ParamOpA(CNodStack* path, void* value) {
  return PassOn(path, [&](CNod* subject) { return subject->ParamOpA(path, value); });
}

int CNodParamGroup::ParamOpB(CNodStack* path, void* value) {
  return PassOn(path, [&](CNod* subject) { return subject->ParamOpB(path, value); });
}

int CNodParamGroup::DeleteParamElement(CNodStack* path) {
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    return Unresolved(step);
  }
  // The template decides what deletion means, even with no steps left; the group is not changed
  // here.
  if (m_template) {
    return m_template->DeleteParamElement(path);
  }
  return path->IsUsedUp() ? GetGroup()->Remove(step.element) : step.element->DeleteParamElement(path);
}

int CNodParamGroup::GetParamCount() { return GetGroup() ? GetGroup()->GetCount() : 0; }

CNodParam* CNodParamGroup::GetParamDesc(CNodStack* path) {
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound) {
    return nullptr;
  }
  if (!path->IsUsedUp()) {
    return step.subject->GetParamDesc(path);
  }
  const std::string name = m_elementName + "[" + std::to_string(step.index) + "]";
  // The new descriptor watches the subject, so with a template it describes the template. Null
  // when memory runs out.
  return new (std::nothrow) CNodParamclass(name, 1, step.subject, 0);
}

int CNodParamGroup::ParamOpC(CNodStack* path) {
  const ElementStep step = TakeElement(path);
  if (step.state != StepState::kFound || path->IsUsedUp()) {
    return framework::kOk;
  }
  return step.subject->ParamOpC(path);
}

// CNodGroup's parameters: "Count" (its member count) and "Group" (its members, "elem[n]"),
// numbered after CNod's "Dev Name".
#include "framework/CNodGroup.h"

#include <new>

#include "framework/CNodParamDWORD.h"
#include "framework/CNodParamGroup.h"
#include "framework/CNodStack.h"
#include "framework/ParamValueRef.h"
#include "framework/ResultCodes.h"
#include "framework/detail/SharedParamDesc.h"

namespace {

// Answers parameter requests addressed to a group by a path of steps. TakeGroupStep sorts the
// first step into none, one for CNod, or one of the group's own, and each operation then branches
// on that and on the index. What follows "Group" in the path is handled by a CNodParamGroup built
// on the stack for that call, which works on the group's elements. The same path object is passed
// along, so the steps must be taken in order and not read again.
constexpr std::int32_t kCountIndex = 1;
constexpr std::int32_t kGroupIndex = 2;

// One descriptor serves all groups, which works because it holds nothing of a particular group;
// the count itself is read in GetParam.
CNodParamDWORD* CountDescriptor() {
  static framework::detail::SharedParamDesc<CNodParamDWORD> shared("Count", 1, 0);
  return shared.Get();
}

// The "Group" descriptor of one group. Made per call rather than shared and re-bound, so a
// descriptor never describes another group than the one it came from, and nested groups
// resolving through each other do not re-bind it under one another.
CNodParamGroup* NewGroupDescriptor(CNodGroup* group) {
  // Gives null when memory runs out, and GetParamDesc passes that null on to its caller.
  return new (std::nothrow) CNodParamGroup("Group", 1, group, "elem", 0, nullptr);
}

// A null path is reported as kNone, so the callers' kNone branch covers it and they may use path
// freely after an own step. Own indices start at kCountIndex; lower ones belong to CNod.
CNodStack::Step TakeGroupStep(CNodStack* path, std::int32_t* index) {
  return path ? path->TakeStep(kCountIndex, index) : CNodStack::Step::kNone;
}

// Hands the steps after "Group" to the element level. Returns `none` when no step remains.
template <class Result, class Op>
Result ForwardToElements(CNodGroup* group, CNodStack* path, Result none, Op op) {
  // Keeps the operation from running when the path stops at "Group" itself; the caller chooses
  // through `none` what that case returns.
  if (path->IsUsedUp()) {
    return none;
  }
  // Lives only until op returns, so op must not hand out or keep its address.
  CNodParamGroup desc("Group", 1, group, "elem", 0, nullptr);
  return op(desc);
}

}  // namespace

int CNodGroup::GetParam(CNodStack* path, ParamValueRef* out) {
  if (!out) {
    return framework::kErrNullOrNoMemory;
  }
  std::int32_t index = 0;
  switch (TakeGroupStep(path, &index)) {
    case CNodStack::Step::kNone:
      return framework::kErrBadIndex;
    case CNodStack::Step::kBase:
      return CNod::GetParam(path, out);
    case CNodStack::Step::kOwn:
      break;
  }
  if (index == kCountIndex) {
    // The count is copied into the result and the pointer aimed at that copy. For a group of three
    // members inlineWord is 3. The pointer is good only as long as this ParamValueRef stays where
    // it is, and the number does not follow later changes to the group.
    out->inlineWord = static_cast<std::uint32_t>(GetCount());
    out->pointer = &out->inlineWord;
    return framework::kOk;
  }
  // An own index other than 1 or 2 reports kOk and leaves out untouched, so kOk alone does not
  // prove that a value was delivered.
  if (index != kGroupIndex) {
    return framework::kOk;
  }
  if (path->IsUsedUp()) {
    // Hands out the group itself, not a copy, so the pointer must not be used after the group is
    // gone.
    out->pointer = this;
    return framework::kOk;
  }
  return ForwardToElements(this, path, framework::kOk,
                           [&](CNodParamGroup& desc) { return desc.GetParam(path, out); });
}

// The operations below act only through "Group"; "Count" is read-only.
#define GROUP_ELEMENT_OPERATION(Operation, Call)                                       \
  int CNodGroup::Operation(CNodStack* path, void* value) {                            \
    std::int32_t index = 0;                                                           \
    switch (TakeGroupStep(path, &index)) {                                            \
      case CNodStack::Step::kNone:                                                    \
        return framework::kErrBadIndex;                                               \
      case CNodStack::Step::kBase:                                                    \
        return CNod::Operation(path, value);                                          \
      case CNodStack::Step::kOwn:                                                     \
        break;                                                                        \
    }                                                                                 \
    if (index != kGroupIndex) {                                                       \
      return framework::kOk;                                                          \
    }                                                                                 \
    return ForwardToElements(this, path, framework::kOk,                              \
                             [&](CNodParamGroup& desc) { return desc.Call; });        \
  }

// Each line below defines one whole method; path and value in the second argument are the
// parameters of that method. A path ending at "Group", or naming "Count", returns kOk without
// doing anything, while steps below CNodGroup's own range go to CNod.
GROUP_ELEMENT_OPERATION(SetParam, SetParam(path, value))
GROUP_ELEMENT_OPERATION(RemoveParamElement, RemoveParamElement(path, value))
GROUP_ELEMENT_OPERATION(ParamOpA, ParamOpA(path, value))
GROUP_ELEMENT_OPERATION(ParamOpB, ParamOpB(path, value))

#undef GROUP_ELEMENT_OPERATION

// Unlike the others, appending goes to the element level even when "Group" is the last step:
// that is how a node is added to the group itself.
int CNodGroup::AddParamElement(CNodStack* path, void* value) {
  std::int32_t index = 0;
  switch (TakeGroupStep(path, &index)) {
    case CNodStack::Step::kNone:
      return framework::kErrBadIndex;
    case CNodStack::Step::kBase:
      return CNod::AddParamElement(path, value);
    case CNodStack::Step::kOwn:
      break;
  }
  if (index != kGroupIndex) {
    return framework::kOk;
  }
  // Built here directly because ForwardToElements would return early on a path that ends at
  // "Group".
  CNodParamGroup desc("Group", 1, this, "elem", 0, nullptr);
  return desc.AddParamElement(path, value);
}

int CNodGroup::DeleteParamElement(CNodStack* path) {
  std::int32_t index = 0;
  // Differs from its neighbours: a null path, a missing step and a CNod step all return kOk here,
  // and nothing is passed on to CNod.
  if (TakeGroupStep(path, &index) != CNodStack::Step::kOwn || index != kGroupIndex) {
    return framework::kOk;
  }
  return ForwardToElements(this, path, framework::kOk,
                           [&](CNodParamGroup& desc) { return desc.DeleteParamElement(path); });
}

int CNodGroup::GetParamCount() {
  // Index 0 from CNod plus "Count" at 1 and "Group" at 2; a new parameter has to raise this
  // together with the index constants.
  return 3;
}

// The result differs in lifetime by case: "Count" yields the shared descriptor, while a path
// ending at "Group" yields a new object on each call. Null stands for a missing step or an unknown
// index.
CNodParam* CNodGroup::GetParamDesc(CNodStack* path) {
  std::int32_t index = 0;
  switch (TakeGroupStep(path, &index)) {
    case CNodStack::Step::kNone:
      return nullptr;
    case CNodStack::Step::kBase:
      return CNod::GetParamDesc(path);
    case CNodStack::Step::kOwn:
      break;
  }
  if (index == kCountIndex) {
    return CountDescriptor();
  }
  if (index != kGroupIndex) {
    return nullptr;
  }
  if (path->IsUsedUp()) {
    return NewGroupDescriptor(this);
  }
  // The cast lets the template deduce CNodParam* as its result type; a bare nullptr would make it
  // nullptr_t.
  return ForwardToElements(this, path, static_cast<CNodParam*>(nullptr),
                           [&](CNodParamGroup& desc) { return desc.GetParamDesc(path); });
}

int CNodGroup::ParamOpC(CNodStack* path) {
  std::int32_t index = 0;
  switch (TakeGroupStep(path, &index)) {
    case CNodStack::Step::kNone:
      // A missing step or null path counts as success here, unlike in GetParam, which returns
      // kErrBadIndex.
      return framework::kOk;
    case CNodStack::Step::kBase:
      return CNod::ParamOpC(path);
    case CNodStack::Step::kOwn:
      break;
  }
  if (index != kGroupIndex) {
    return framework::kOk;
  }
  return ForwardToElements(this, path, framework::kOk,
                           [&](CNodParamGroup& desc) { return desc.ParamOpC(path); });
}

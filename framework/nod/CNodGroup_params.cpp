// CNodGroup's parameters: "Count" (its member count) and "Group" (its members, "elem[n]"),
// numbered after CNod's "Dev Name".
#include <new>

#include "framework/nod/CNodGroup.h"
#include "framework/nod/CNodParamDWORD.h"
#include "framework/nod/CNodParamGroup.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"
#include "framework/nod/detail/ParamSupport.h"

namespace {

using framework::detail::DispatchParam;

constexpr std::int32_t kCountIndex = 1;
constexpr std::int32_t kGroupIndex = 2;

CNodParamDWORD* CountDescriptor() {
  static framework::detail::SharedParamDesc<CNodParamDWORD> shared("Count", 1, 0);
  return shared.Get();
}

// The "Group" descriptor of one group, made per use rather than shared and re-bound, so a
// descriptor never describes another group than the one it came from, and nested groups that
// resolve through each other do not re-bind it under one another.
struct GroupDescriptor : CNodParamGroup {
  explicit GroupDescriptor(CNodGroup* group) : CNodParamGroup("Group", 1, group, "elem", 0, nullptr) {}
};

// The element level of "Group" for the steps after it; `none` when no step remains.
template <class Result, class Op>
Result ForwardToElements(CNodGroup* group, CNodStack* path, Result none, Op op) {
  if (path->IsUsedUp()) {
    return none;
  }
  GroupDescriptor desc(group);
  return op(desc);
}

// An operation that acts only through "Group", on the steps after it ("Count" is read-only).
template <class Base, class Element>
int ThroughGroup(CNodGroup* group, CNodStack* path, int none, Base base, Element element) {
  return DispatchParam(path, kCountIndex, none, base, [&](std::int32_t index) {
    return index == kGroupIndex ? ForwardToElements(group, path, framework::kOk, element) : framework::kOk;
  });
}

}  // namespace

int CNodGroup::GetParam(CNodStack* path, ParamValueRef* out) {
  if (!out) {
    return framework::kErrNullOrNoMemory;
  }
  return DispatchParam(
      path, kCountIndex, framework::kErrBadIndex, [&] { return CNod::GetParam(path, out); },
      [&](std::int32_t index) {
        if (index == kCountIndex) {
          out->inlineWord = static_cast<std::uint32_t>(GetCount());
          out->pointer = &out->inlineWord;
          return framework::kOk;
        }
        if (index != kGroupIndex) {
          return framework::kOk;
        }
        if (path->IsUsedUp()) {
          out->pointer = this;
          return framework::kOk;
        }
        return ForwardToElements(this, path, framework::kOk,
                                 [&](CNodParamGroup& desc) { return desc.GetParam(path, out); });
      });
}

int CNodGroup::SetParam(CNodStack* path, void* value) {
  return ThroughGroup(
      this, path, framework::kErrBadIndex, [&] { return CNod::SetParam(path, value); },
      [&](CNodParamGroup& desc) { return desc.SetParam(path, value); });
}

int CNodGroup::RemoveParamElement(CNodStack* path, void* value) {
  return ThroughGroup(
      this, path, framework::kErrBadIndex, [&] { return CNod::RemoveParamElement(path, value); },
      [&](CNodParamGroup& desc) { return desc.RemoveParamElement(path, value); });
}

int CNodGroup::ParamOpA(CNodStack* path, void* value) {
  return ThroughGroup(
      this, path, framework::kErrBadIndex, [&] { return CNod::ParamOpA(path, value); },
      [&](CNodParamGroup& desc) { return desc.ParamOpA(path, value); });
}

int CNodGroup::ParamOpB(CNodStack* path, void* value) {
  return ThroughGroup(
      this, path, framework::kErrBadIndex, [&] { return CNod::ParamOpB(path, value); },
      [&](CNodParamGroup& desc) { return desc.ParamOpB(path, value); });
}

int CNodGroup::DeleteParamElement(CNodStack* path) {
  return ThroughGroup(
      this, path, framework::kOk, [&] { return CNod::DeleteParamElement(path); },
      [&](CNodParamGroup& desc) { return desc.DeleteParamElement(path); });
}

int CNodGroup::ParamOpC(CNodStack* path) {
  return ThroughGroup(
      this, path, framework::kOk, [&] { return CNod::ParamOpC(path); },
      [&](CNodParamGroup& desc) { return desc.ParamOpC(path); });
}

// Unlike the others, appending goes to the element level even when "Group" is the last step:
// that is how a node is added to the group itself.
int CNodGroup::AddParamElement(CNodStack* path, void* value) {
  return DispatchParam(
      path, kCountIndex, framework::kErrBadIndex, [&] { return CNod::AddParamElement(path, value); },
      [&](std::int32_t index) {
        if (index != kGroupIndex) {
          return framework::kOk;
        }
        GroupDescriptor desc(this);
        return desc.AddParamElement(path, value);
      });
}

int CNodGroup::GetParamCount() { return 3; }

CNodParam* CNodGroup::GetParamDesc(CNodStack* path) {
  return DispatchParam(
      path, kCountIndex, static_cast<CNodParam*>(nullptr), [&] { return CNod::GetParamDesc(path); },
      [&](std::int32_t index) -> CNodParam* {
        if (index == kCountIndex) {
          return CountDescriptor();
        }
        if (index != kGroupIndex) {
          return nullptr;
        }
        if (path->IsUsedUp()) {
          return new (std::nothrow) GroupDescriptor(this);
        }
        return ForwardToElements(this, path, static_cast<CNodParam*>(nullptr),
                                 [&](CNodParamGroup& desc) { return desc.GetParamDesc(path); });
      });
}

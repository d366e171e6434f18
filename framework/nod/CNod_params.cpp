// CNod's parameter reflection: its one parameter "Dev Name", the defaults of the element
// operations, and the resolution of dotted names into index paths.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "framework/nod/CNod.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodMetaParam.h"
#include "framework/nod/CNodParamString.h"
#include "framework/nod/CNodParamstruct.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/NodRef.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"
#include "framework/nod/detail/ParamSupport.h"

namespace {

// Gives a plain node its single parameter and turns a dotted name into a path of indices.
// FindByPath tries each index as the innermost step, asks GetParamDesc which descriptor it leads
// to and compares names, going one level deeper after a match. MakeMetaParam then ties the found
// path to this node. Resolving consumes steps, so a path has to be rewound before it is used
// again.
constexpr std::int32_t kDevNameIndex = 0;

// True when the path's next step is "Dev Name", consuming it; any other step is left alone.
bool TakeDevName(CNodStack* path) {
  // PeekStep gives 0 for a used-up path, which equals kDevNameIndex, so the used-up test has to
  // come first.
  if (path->IsUsedUp() || path->PeekStep() != kDevNameIndex) {
    return false;
  }
  std::int32_t index = 0;
  path->TakeStep(kDevNameIndex, &index);
  return true;
}

}  // namespace

// An index other than 0 also returns kOk, but leaves out untouched and the step unconsumed.
int CNod::GetParam(CNodStack* path, ParamValueRef* out) {
  if (!path || path->IsUsedUp()) {
    return framework::kErrBadIndex;
  }
  if (!out) {
    return framework::kErrNullOrNoMemory;
  }
  if (TakeDevName(path)) {
    out->pointer = nullptr;
  }
  return framework::kOk;
}

int CNod::SetParam(CNodStack* path, void* value) {
  if (!path || path->IsUsedUp()) {
    return framework::kErrBadIndex;
  }
  TakeDevName(path);
  return framework::kOk;
}

int CNod::AddParamElement(CNodStack* path, void* value) { return framework::kOk; }

int CNod::RemoveParamElement(CNodStack* path, void* value) { return framework::kOk; }

int CNod::ParamOpA(CNodStack* path, void* value) { return framework::kOk; }

int CNod::ParamOpB(CNodStack* path, void* value) { return framework::kOk; }

int CNod::DeleteParamElement(CNodStack* path) { return framework::kOk; }

int CNod::GetParamCount() { return 1; }

CNodParam* CNod::GetParamDesc(CNodStack* path) {
  if (!path || !TakeDevName(path)) {
    return nullptr;
  }
  return new (std::nothrow) CNodParamString("Dev Name", 3, 0x80000000);
}

int CNod::ParamOpC(CNodStack* path) { return framework::kOk; }

CNodStack* CNod::FindByPath(const char* dotted) {
  if (!dotted || !*dotted) {
    return nullptr;
  }
  const std::string_view text(dotted);
  const auto parts = static_cast<std::size_t>(std::count(text.begin(), text.end(), '.')) + 1;
  if (parts > CNodStack::kMaxCapacity) {
    return nullptr;
  }
  CNodStack* path = new (std::nothrow) CNodStack(static_cast<std::uint32_t>(parts));
  // The constructor cannot report a failed reservation, so the capacity reveals it. A single part
  // gets 2 slots, hence less-than rather than not-equal.
  if (!path || path->GetCapacity() < parts) {
    delete path;
    return nullptr;
  }
  std::size_t partStart = 0;
  // For "a.b" the first call leaves partStart at 2 and the second at 4, past the text's size of 3.
  // A third would make substr throw, so partsLeft has to bound the calls.
  auto nextPart = [&text, &partStart] {
    const std::size_t end = std::min(text.find('.', partStart), text.size());
    const std::string_view part = text.substr(partStart, end - partStart);
    partStart = end + 1;
    return part;
  };
  std::string_view part = nextPart();
  std::size_t partsLeft = parts - 1;
  int candidates = GetParamCount();
  path->Push(0);
  for (int i = 0; i < candidates; ++i) {
    path->SetTop(i);
    path->Rewind();
    // Always resolved from this node, through every step chosen so far. Held for the scope, which
    // frees a descriptor made for the call.
    const NodRef<CNodParam> desc = NodRef<CNodParam>::Retain(GetParamDesc(path));
    if (!desc.Get()) {
      break;
    }
    const std::string* name = desc.Get()->GetDevName();
    if (!name || *name != part) {
      continue;
    }
    if (partsLeft == 0) {
      // The caller takes over the path, its level still where GetParamDesc left it.
      return path;
    }
    // A matched name with parts left needs a struct to descend into; anything else ends the
    // search.
    if (!desc.Get()->IsKindOf(CNodParamstruct::ClassRecord()->classId)) {
      break;
    }
    candidates = desc.Get()->GetParamCount();
    path->Push(0);
    part = nextPart();
    --partsLeft;
    // The loop's increment turns this into 0, so the struct is searched from its first parameter.
    // A struct at index 4 with the wanted member at index 1 ends as slots 1, 4.
    i = -1;
  }
  delete path;
  return nullptr;
}

CNodMetaParam* CNod::MakeMetaParam(const char* dotted) {
  CNodStack* path = FindByPath(dotted);
  if (!path) {
    return nullptr;
  }
  CNodMetaParam* bound = new (std::nothrow) CNodMetaParam(this, path);
  // Nothing took the path when the allocation failed, so it is freed here.
  if (!bound) {
    delete path;
  }
  return bound;
}

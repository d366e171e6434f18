// CNodCmd: the inactive flag, its parameter "Inactif" and its archive payload.
#include "framework/nod/CNodCmd.h"

#include <cstring>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodParamBOOL.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"
#include "framework/nod/detail/ParamSupport.h"

// Keeps one flag and offers it through Activate, Deactivate and IsActive, through the parameter
// calls, and as the last field of the archive payload. GetParam, SetParam and GetParamDesc each
// give DispatchParam a call to CNod's version and a handler for this class's own index.
DEFINE_CLASS_RECORD(CNodCmd, CNodMFCmd)

namespace {

using framework::detail::DispatchParam;

constexpr std::int32_t kInactiveIndex = 1;

// The descriptor is built on the first call, so it does not depend on the order in which static
// objects are initialised.
CNodParamBOOL* InactiveDescriptor() {
  static framework::detail::SharedParamDesc<CNodParamBOOL> shared("Inactif", 0x30003, 0);
  return shared.Get();
}

}  // namespace

CNodCmd::CNodCmd() = default;

void CNodCmd::Activate() { m_inactive = 0; }

void CNodCmd::Deactivate() { m_inactive = 1; }

// Any nonzero word counts as inactive, since SetParam and loading can store values other than 1.
int CNodCmd::IsActive() { return m_inactive == 0 ? 1 : 0; }

void CNodCmd::CopyFrom(const CNod& other) {
  // This check makes the cast below valid; a node of another kind leaves the flag unchanged.
  if (other.IsKindOf(ClassRecord()->classId)) {
    m_inactive = static_cast<const CNodCmd&>(other).m_inactive;
  }
}

int CNodCmd::Serialize(CStockTool& archive) {
  int result = SerializeVersion(archive);
  if (result == framework::kOk) {
    // CNod is called directly, so CNodMFCmd adds nothing to the payload. An error here or in the
    // version byte leaves the flag unread and goes back to the caller.
    result = CNod::Serialize(archive);
  }
  return result == framework::kOk ? SerializeU32(archive, m_inactive) : result;
}

int CNodCmd::GetParam(CNodStack* path, ParamValueRef* out) {
  if (!out) {
    return framework::kErrNullOrNoMemory;
  }
  return DispatchParam(
      path, kInactiveIndex, framework::kErrBadIndex, [&] { return CNod::GetParam(path, out); },
      [&](std::int32_t index) {
        if (index == kInactiveIndex) {
          out->pointer = &m_inactive;
        }
        return framework::kOk;
      });
}

int CNodCmd::SetParam(CNodStack* path, void* value) {
  return DispatchParam(
      path, kInactiveIndex, framework::kErrBadIndex, [&] { return CNod::SetParam(path, value); },
      [&](std::int32_t index) {
        if (index != kInactiveIndex) {
          return framework::kOk;
        }
        if (!value) {
          return framework::kErrNullOrNoMemory;
        }
        // Copies four bytes whatever the alignment of value, and keeps them as they are: 2 stays
        // 2.
        std::memcpy(&m_inactive, value, sizeof m_inactive);
        return framework::kOk;
      });
}

int CNodCmd::GetParamCount() { return 2; }

CNodParam* CNodCmd::GetParamDesc(CNodStack* path) {
  return DispatchParam(
      path, kInactiveIndex, static_cast<CNodParam*>(nullptr), [&] { return CNod::GetParamDesc(path); },
      [](std::int32_t index) -> CNodParam* { return index == kInactiveIndex ? InactiveDescriptor() : nullptr; });
}

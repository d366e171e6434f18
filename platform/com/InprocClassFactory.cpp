// InprocClassFactory: creation, aggregation refusal and the module locks of outside references.
#include "platform/com/InprocClassFactory.h"

#include "platform/com/ModuleLock.h"

namespace platform::com {

Result InprocClassFactory::QueryInterface(const Guid& iid, void** object) {
  if (object == nullptr) return kErrPointer;
  if (iid != Unknown::kIid && iid != ClassFactory::kIid) {
    *object = nullptr;
    return kErrNoInterface;
  }
  *object = static_cast<ClassFactory*>(this);
  AddRef();
  return kOk;
}

uint32_t InprocClassFactory::AddRef() {
  const uint32_t count = ++m_references;
  // The count starts at 1 for the library's own reference, so reaching 2 means the first outside
  // reference has come, and that step takes one module lock. Going on to 3 or 4 takes no more.
  if (count == 2) ModuleLock::Lock();
  return count;
}

uint32_t InprocClassFactory::Release() {
  const uint32_t count = --m_references;
  // The mirror of AddRef: falling from 2 to 1 means the last outside reference is gone, so its
  // lock is given back.
  if (count == 1) ModuleLock::Unlock();
  return count;
}

Result InprocClassFactory::CreateInstance(Unknown* outer, const Guid& iid, void** object) {
  if (object == nullptr) return kErrPointer;
  *object = nullptr;
  if (outer != nullptr) return kErrNoAggregation;
  return m_creator(iid, object);
}

Result InprocClassFactory::LockServer(bool lock) {
  if (lock)
    ModuleLock::Lock();
  else
    ModuleLock::Unlock();
  return kOk;
}

}  // namespace platform::com

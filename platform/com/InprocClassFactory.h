// InprocClassFactory: the class object a server library hands out for its one class: it makes the
// objects, refuses aggregation and counts its locks on the module.
#pragma once

#include <atomic>

#include "platform/com/ClassFactory.h"

namespace platform::com {

// The library keeps one factory for its whole life (it is never deleted by Release). Its own
// reference is the first; while anyone outside holds a reference, or after LockServer(true), the
// module is locked, so DllCanUnloadNow answers no.
class InprocClassFactory final : public ClassFactory {
 public:
  // Makes a new object and puts its `iid` interface in `*object` (the module's object creator).
  using Creator = Result (*)(const Guid& iid, void** object);

  explicit InprocClassFactory(Creator creator) : m_creator(creator) {}
  InprocClassFactory(const InprocClassFactory&) = delete;
  InprocClassFactory& operator=(const InprocClassFactory&) = delete;

  Result QueryInterface(const Guid& iid, void** object) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  Result CreateInstance(Unknown* outer, const Guid& iid, void** object) override;
  Result LockServer(bool lock) override;

 private:
  Creator m_creator;
  std::atomic<uint32_t> m_references{1};
};

}  // namespace platform::com

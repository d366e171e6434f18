// ObjectBase: reference counting and interface lookup for a COM class with one interface, and
// CallGuarded, which keeps exceptions from crossing a COM boundary.
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "platform/com/ModuleLock.h"
#include "platform/com/Unknown.h"

namespace platform::com {

// An object implementing `Interface` (which names its id as Interface::kIid). It starts with no
// reference (the creator takes the first through QueryInterface), holds a module lock while it
// lives, and deletes itself when its last reference goes.
template <typename Interface>
class ObjectBase : public Interface {
 public:
  Result QueryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return kErrPointer;
    if (iid != Unknown::kIid && iid != Interface::kIid) {
      *object = nullptr;
      return kErrNoInterface;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return ++m_references; }
  uint32_t Release() override {
    const uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ObjectBase() { ModuleLock::Lock(); }
  virtual ~ObjectBase() { ModuleLock::Unlock(); }
  ObjectBase(const ObjectBase&) = delete;
  ObjectBase& operator=(const ObjectBase&) = delete;

 private:
  std::atomic<uint32_t> m_references{0};
};

// Runs `body` (returning a Result) and turns an escaping exception into kErrOutOfMemory
// (0x8007000E) for an allocation failure or kErrFail (0x80004005) for anything else: no exception
// may cross an interface or an exported entry point.
template <typename Body>
Result CallGuarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  } catch (...) {
    return kErrFail;
  }
}

// Makes a new object of class T and hands out its `iid` interface; the object goes again when it
// lacks that interface. kErrOutOfMemory (0x8007000E) when it cannot be made.
template <typename T, typename... Args>
Result CreateObject(const Guid& iid, void** object, Args&&... args) {
  if (object == nullptr) return kErrPointer;
  *object = nullptr;
  return CallGuarded([&] {
    T* made = new T(std::forward<Args>(args)...);
    made->AddRef();
    const Result result = made->QueryInterface(iid, object);
    made->Release();
    return result;
  });
}

}  // namespace platform::com

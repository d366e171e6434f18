// ObjectBase: reference counting and interface lookup for a COM class with its interfaces, and
// CallGuarded, which keeps exceptions from crossing a COM boundary.
#pragma once

#include <atomic>
#include <new>
#include <tuple>
#include <utility>

#include "platform/com/ModuleLock.h"
#include "platform/com/Unknown.h"

namespace platform::com {

// An object implementing `Interfaces` (each naming its id as kIid; the first also answers for
// Unknown). It starts with no reference (the creator takes the first through QueryInterface),
// holds a module lock while it lives, and deletes itself when its last reference goes.
template <typename... Interfaces>
class ObjectBase : public Interfaces... {
  using Primary = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  Result QueryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return kErrPointer;
    *object = nullptr;
    if (iid == Unknown::kIid) *object = static_cast<Primary*>(this);
    (TakeIfAsked<Interfaces>(iid, object), ...);
    if (*object == nullptr) return kErrNoInterface;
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
  template <typename Interface>
  void TakeIfAsked(const Guid& iid, void** object) {
    if (*object == nullptr && iid == Interface::kIid) *object = static_cast<Interface*>(this);
  }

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

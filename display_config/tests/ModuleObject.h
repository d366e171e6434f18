// ModuleObject: a reference to a module's interface held by a test, released at the end, and the
// creation of a class from a library file through its class object.
#pragma once

#include <dlfcn.h>

#include <filesystem>

#include "platform/com/ClassFactory.h"
#include "platform/com/InprocServer.h"

namespace display_config::test {

// Holds one reference to `Interface`; null when creation failed.
template <typename Interface>
class ModuleObject {
 public:
  ModuleObject() = default;
  explicit ModuleObject(void* object) : m_object(static_cast<Interface*>(object)) {}
  ~ModuleObject() {
    if (m_object != nullptr) m_object->Release();
  }
  ModuleObject(const ModuleObject&) = delete;
  ModuleObject& operator=(const ModuleObject&) = delete;

  Interface* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

 private:
  Interface* m_object = nullptr;
};

// A class object's new `Interface` from an open library; null on any failure.
template <typename Interface>
void* CreateFromLibrary(void* library, const platform::Guid& clsid) {
  using namespace platform::com;
  const auto entry = reinterpret_cast<GetClassObjectEntry>(::dlsym(library, kGetClassObjectName));
  void* factory = nullptr;
  if (entry == nullptr || entry(&clsid, &ClassFactory::kIid, &factory) != kOk) return nullptr;
  void* object = nullptr;
  static_cast<ClassFactory*>(factory)->CreateInstance(nullptr, Interface::kIid, &object);
  static_cast<ClassFactory*>(factory)->Release();
  return object;
}

}  // namespace display_config::test

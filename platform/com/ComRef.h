// ComRef: one reference to a COM interface, released when the holder lets go.
#pragma once

#include <utility>

#include "platform/com/Unknown.h"

namespace platform::com {

// Holds one reference to `Interface` (or none). Copying adds a reference; moving hands it over.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  // Adds a reference of its own to `object` (which may be null).
  explicit ComRef(Interface* object) : m_object(object) {
    if (m_object != nullptr) m_object->AddRef();
  }
  ComRef(const ComRef& other) : ComRef(other.m_object) {}
  ComRef(ComRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~ComRef() { Reset(); }

  Interface* Get() const { return m_object; }
  Interface* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  // Takes over the one reference a call handed out as `object` (an `Interface`, or null).
  static ComRef Adopt(void* object) {
    ComRef ref;
    ref.m_object = static_cast<Interface*>(object);
    return ref;
  }

  void Reset() {
    if (m_object != nullptr) std::exchange(m_object, nullptr)->Release();
  }
  // The object's `Other` interface with a reference of its own; empty when it lacks it.
  template <typename Other>
  ComRef<Other> As() const {
    void* other = nullptr;
    if (m_object != nullptr && m_object->QueryInterface(Other::kIid, &other) != kOk) other = nullptr;
    return ComRef<Other>::Adopt(other);
  }

 private:
  Interface* m_object = nullptr;
};

}  // namespace platform::com

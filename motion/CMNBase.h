// CMNBase: root of every reference-counted object of the motion-node library: values, keys, ports, nodes.
#pragma once

// CMNBase carries the library's own reference count, apart from the engine's node framework.
// An object starts at 0; whoever keeps it calls AddRef and later Release. Release from 1
// destroys the object; Release at 0 leaves it alive at -1 (the library never does that).
class CMNBase {
 public:
  CMNBase() = default;
  CMNBase(const CMNBase&) = delete;
  CMNBase& operator=(const CMNBase&) = delete;
  virtual ~CMNBase() = default;

  // Returns the new count.
  int AddRef() { return ++m_refCount; }
  // Returns the new count; the object is gone when this returns 0.
  int Release();
  int GetRefCount() const { return m_refCount; }

  // Makes `slot` hold `value`: references the new value before releasing the old one, so
  // re-storing the object already held is safe. Null is allowed on both sides.
  template <class T>
  static void Hold(T*& slot, T* value) {
    if (value != nullptr) value->AddRef();
    T* old = slot;
    slot = value;
    if (old != nullptr) old->Release();
  }

 private:
  int m_refCount = 0;
};

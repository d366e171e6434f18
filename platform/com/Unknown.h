// Unknown: the base interface of every COM object: interface lookup and reference counting.
#pragma once

#include <cstdint>

#include "platform/com/Result.h"
#include "platform/guid/Guid.h"

namespace platform::com {

// Every interface derives from Unknown. An object lives while it holds references: AddRef and
// Release return the new count, and the object deletes itself when Release brings it to 0.
// Objects are only deleted by their own Release, never through an interface pointer.
class Unknown {
 public:
  static constexpr Guid kIid = GuidOf("{00000000-0000-0000-C000-000000000046}");

  // Puts the object's `iid` interface in `*object` with one reference added: kOk, or
  // kErrNoInterface (0x80004002) with null when the object lacks it, kErrPointer (0x80004003)
  // when `object` is null.
  virtual Result QueryInterface(const Guid& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~Unknown() = default;
};

}  // namespace platform::com

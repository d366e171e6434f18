// ClassFactory: the interface of a module's class object, through which the module's objects are
// created.
#pragma once

#include "platform/com/Unknown.h"

namespace platform::com {

// The class object of a module: it creates the module's objects.
class ClassFactory : public Unknown {
 public:
  static constexpr Guid kIid = GuidOf("{00000001-0000-0000-C000-000000000046}");

  // Creates a new object and puts its `iid` interface in `*object` with one reference. `outer`
  // is an aggregating object; our classes refuse aggregation with kErrNoAggregation (0x80040110).
  virtual Result CreateInstance(Unknown* outer, const Guid& iid, void** object) = 0;
  // Keeps the module loaded while locked (calls nest).
  virtual Result LockServer(bool lock) = 0;

 protected:
  ~ClassFactory() = default;
};

}  // namespace platform::com

// CCallBack: a callback run by a value source after every write.
#pragma once

#include <cstdint>

class CCallBack {
 public:
  virtual ~CCallBack() = default;
  virtual void Call(int32_t argument) = 0;
};

// CCBClass: list of callbacks that a value source runs after every write.
#pragma once

#include <cstdint>

#include "motion/CCallBack.h"
#include "motion/CPtDynTabEx.h"

// CCBClass owns its callbacks and destroys them with itself.
class CCBClass {
 public:
  CCBClass() = default;
  CCBClass(const CCBClass&) = delete;
  CCBClass& operator=(const CCBClass&) = delete;
  virtual ~CCBClass() { m_callbacks.Clear(); }

  // Takes ownership of `callback`; false (callback not taken) when memory ran out.
  bool AddCallBack(CCallBack* callback) { return m_callbacks.Append(callback); }
  // Runs every callback from the last added to the first; returns 0.
  int CallAll(int32_t argument) {
    for (uint32_t i = m_callbacks.GetCount(); i > 0; --i) m_callbacks.Get(i - 1)->Call(argument);
    return 0;
  }

 private:
  CPtDynTabEx<CCallBack> m_callbacks;
};

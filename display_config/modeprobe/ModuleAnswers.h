// ModuleAnswers: reading the answer of a module method that hands out one value.
#pragma once

#include "platform/com/Result.h"

namespace display_config {

// The value `method` hands out; `fallback` when it does not answer kOk (a module without its
// configuration), so a page stays usable whatever the module answers.
template <typename Object, typename Value>
Value AnswerOf(Object& object, platform::com::Result (Object::*method)(Value*), Value fallback = Value{}) {
  Value value = fallback;
  if ((object.*method)(&value) != platform::com::kOk) return fallback;
  return value;
}

// The same for a method that takes one argument first.
template <typename Object, typename Argument, typename Value>
Value AnswerOf(Object& object, platform::com::Result (Object::*method)(Argument, Value*), Argument argument,
               Value fallback = Value{}) {
  Value value = fallback;
  if ((object.*method)(argument, &value) != platform::com::kOk) return fallback;
  return value;
}

}  // namespace display_config

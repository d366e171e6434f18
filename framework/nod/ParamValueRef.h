// ParamValueRef: the value reference that parameter reads fill in.
#pragma once

#include <cstdint>

// Where a parameter's value lives: a pointer to its storage (a 32-bit word for a flag, a node for
// a group or an element, null for a text the framework does not expose), or, for a value computed
// on request such as a member count, the inline word with the pointer aimed at it. Valid until
// the parameter's owner changes or goes away.
struct ParamValueRef {
  void* pointer = nullptr;
  std::uint32_t inlineWord = 0;
};

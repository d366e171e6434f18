// CNodParamDWORD: a descriptor with a 4-byte value.
#include "framework/nod/CNodParamDWORD.h"

#include <utility>

#include "framework/nod/CNodClassRecord.h"

// Builds 32-bit word descriptors, passing name and words to the base class and fixing the value
// size at 4.
DEFINE_CLASS_RECORD(CNodParamDWORD, CNodParam)

CNodParamDWORD::CNodParamDWORD() : CNodParam({}, 0, 0, 4) {}

CNodParamDWORD::CNodParamDWORD(std::string name, std::uint32_t typeWord, std::uint32_t extraWord)
    : CNodParam(std::move(name), typeWord, extraWord, 4) {}

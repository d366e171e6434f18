// CNodParamBOOL: a descriptor with a 4-byte value.
#include "framework/nod/CNodParamBOOL.h"

#include <utility>

#include "framework/nod/CNodClassRecord.h"

// Builds flag descriptors by fixing the base class's value size at 4; a default one has an empty
// name and zero words.
DEFINE_CLASS_RECORD(CNodParamBOOL, CNodParam)

CNodParamBOOL::CNodParamBOOL() : CNodParam({}, 0, 0, 4) {}

CNodParamBOOL::CNodParamBOOL(std::string name, std::uint32_t typeWord, std::uint32_t extraWord)
    : CNodParam(std::move(name), typeWord, extraWord, 4) {}

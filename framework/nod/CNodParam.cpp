// CNodParam: name, words and value size of a parameter descriptor.
#include "framework/nod/CNodParam.h"

#include <utility>

#include "framework/nod/CNodClassRecord.h"

// Holds a parameter's name, its two caller words and its value size; only the name can change
// after construction.
DEFINE_CLASS_RECORD(CNodParam, CNod)

CNodParam::CNodParam() = default;

CNodParam::CNodParam(std::string name, std::uint32_t typeWord, std::uint32_t extraWord, std::uint32_t valueSize)
    : m_name(std::move(name)), m_typeWord(typeWord), m_extraWord(extraWord), m_valueSize(valueSize) {}

// Points at the descriptor's own string, so it is never null and is valid only while the
// descriptor lives.
const std::string* CNodParam::GetDevName() const { return &m_name; }

void CNodParam::SetDevName(const std::string& name) { m_name = name; }

std::uint32_t CNodParam::GetTypeWord() const { return m_typeWord; }

std::uint32_t CNodParam::GetExtraWord() const { return m_extraWord; }

std::uint32_t CNodParam::GetValueSize() const { return m_valueSize; }

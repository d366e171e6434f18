// CNodParam: the parameter descriptor base: a parameter's name, its caller-defined words and its value size.
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CNod.h"

// Describes one parameter of a node: its name (its developer name), a type word and an extra word
// that the framework stores for callers without interpreting them, and the byte size of a plain
// value (0 for texts and structures, 4 for 32-bit kinds). Descriptors come from GetParamDesc,
// either new (count 0) or shared; holders AddRef and Release them.
class CNodParam : public CNod {
 public:
  CNodParam();
  CNodParam(std::string name, std::uint32_t typeWord, std::uint32_t extraWord, std::uint32_t valueSize = 0);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  const std::string* GetDevName() const override;
  void SetDevName(const std::string& name) override;

  std::uint32_t GetTypeWord() const;
  std::uint32_t GetExtraWord() const;
  std::uint32_t GetValueSize() const;

 private:
  std::string m_name;
  std::uint32_t m_typeWord = 0;
  std::uint32_t m_extraWord = 0;
  std::uint32_t m_valueSize = 0;
};

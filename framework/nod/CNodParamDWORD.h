// CNodParamDWORD: the descriptor of a 32-bit number parameter.
#pragma once

#include "framework/nod/CNodParam.h"

// A parameter held as one 32-bit unsigned word: value size 4.
class CNodParamDWORD : public CNodParam {
 public:
  CNodParamDWORD();
  CNodParamDWORD(std::string name, std::uint32_t typeWord, std::uint32_t extraWord);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;
};

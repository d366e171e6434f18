// CNodParamBOOL: the descriptor of a 32-bit flag parameter.
#pragma once

#include "framework/nod/CNodParam.h"

// A parameter held as one 32-bit flag (0 = false): value size 4.
class CNodParamBOOL : public CNodParam {
 public:
  CNodParamBOOL();
  CNodParamBOOL(std::string name, std::uint32_t typeWord, std::uint32_t extraWord);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;
};

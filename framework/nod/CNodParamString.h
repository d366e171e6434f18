// CNodParamString: the descriptor of a text parameter.
#pragma once

#include "framework/nod/CNodParam.h"

// A text parameter ("Dev Name"); it has no plain value size.
class CNodParamString : public CNodParam {
 public:
  using CNodParam::CNodParam;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;
};

// CNodParamclass: the descriptor of a parameter that is a whole node: its members are the node's parameters.
#pragma once

#include "framework/nod/CNodParamstruct.h"

// Describes a node, watched (see CNodParamstruct): its parameter count and descriptors are the
// node's own, and none once the node has gone. Group elements ("elem[n]") are described this
// way.
class CNodParamclass : public CNodParamstruct {
 public:
  CNodParamclass();
  // Sets the member count to the node's parameter count (0 without a node).
  CNodParamclass(std::string name, std::uint32_t typeWord, CNod* node, std::uint32_t extraWord);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The described node; null without one or once it has gone.
  CNod* GetNode() const;

  // The described node's (0 and null without one).
  int GetParamCount() override;
  CNodParam* GetParamDesc(CNodStack* path) override;
};

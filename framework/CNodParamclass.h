// The descriptor of a parameter that is a whole node: its members are the node's parameters.
#pragma once

#include "framework/CNodParamstruct.h"

// Describes a node (not retained: the descriptor is short-lived and must not outlive the node):
// its parameter count and descriptors are the node's own. Group elements ("elem[n]") are
// described this way.
class CNodParamclass : public CNodParamstruct {
 public:
  CNodParamclass();
  // Sets the member count to the node's parameter count (0 without a node).
  CNodParamclass(std::string name, std::uint32_t typeWord, CNod* node, std::uint32_t extraWord);

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  CNod* GetNode() const;

  // The described node's (0 and null without one).
  int GetParamCount() override;
  CNodParam* GetParamDesc(CNodStack* path) override;

 private:
  CNod* m_node = nullptr;
};

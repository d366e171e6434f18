// CBoatSort: the ordering of boats by their distance from a reference point, nearest first.
#pragma once

#include "framework/math/CVect2.h"

class CBateau;

// A comparison for the standard sorts: true when a's plane position (x and z of its frame's world
// position) is strictly nearer to the reference point than b's. Throws IAexception "CBoatSort :
// Cannot find repere" for a boat without a frame; boats whose positions are not finite must be left
// out before sorting, as they would break the ordering.
class CBoatSort {
 public:
  explicit CBoatSort(const framework::CVect2& reference) : m_reference(reference) {}
  bool operator()(const CBateau* a, const CBateau* b) const;

 private:
  float SquaredDistance(const CBateau* boat) const;

  framework::CVect2 m_reference;
};

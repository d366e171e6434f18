// CClassementGeneralBateau: one sailor's entry of the championship standings or the hall of fame:
// the name, the points summed and the number of results counted; and the merging and sorting of
// such lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A plain value; lists of entries are merged by name and sorted by falling points.
struct CClassementGeneralBateau {
  // The longest name the hall of fame stores (bytes).
  static constexpr std::size_t kMaxName = 63;

  // The entry's races and points go to the list's entry of the same name (compared exactly), or
  // to a new entry at its end without an alternative flag.
  static void Merge(std::vector<CClassementGeneralBateau>& list, const CClassementGeneralBateau& entry);
  // Highest points first; entries of equal points keep their order.
  static void SortByPoints(std::vector<CClassementGeneralBateau>& list);

  std::int32_t flagId = -1;
  std::string name;
  std::int32_t points = 0;
  std::int32_t races = 0;
};

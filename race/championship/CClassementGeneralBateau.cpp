// CClassementGeneralBateau: merging standings by name and sorting them by points.
#include "race/championship/CClassementGeneralBateau.h"

#include <algorithm>

// Gathers results into standings by exact name, found with a linear search, and orders such a list
// by points. Merge appends or adds in place without keeping any order, so SortByPoints has to run
// after the last merge wherever rank matters.
void CClassementGeneralBateau::Merge(std::vector<CClassementGeneralBateau>& list,
                                     const CClassementGeneralBateau& entry) {
  const auto same = std::find_if(list.begin(), list.end(),
                                 [&entry](const CClassementGeneralBateau& e) { return e.name == entry.name; });
  if (same == list.end()) {
    // flagId is not passed on, so the new entry keeps the default -1 whatever flag the incoming
    // entry has.
    list.push_back({.name = entry.name, .points = entry.points, .races = entry.races});
    return;
  }
  same->races += entry.races;
  same->points += entry.points;
}

void CClassementGeneralBateau::SortByPoints(std::vector<CClassementGeneralBateau>& list) {
  std::stable_sort(list.begin(), list.end(), [](const CClassementGeneralBateau& a, const CClassementGeneralBateau& b) {
    return a.points > b.points;
  });
}

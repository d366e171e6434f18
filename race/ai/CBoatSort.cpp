// CBoatSort: the distance comparison.
#include "race/ai/CBoatSort.h"

#include "race/ai/detail/BoatPlace.h"
#include "simulation/behaviours/IAexception.h"

// Equal distances give false both ways, as the standard sorts require.
bool CBoatSort::operator()(const CBateau* a, const CBateau* b) const { return SquaredDistance(a) < SquaredDistance(b); }

float CBoatSort::SquaredDistance(const CBateau* boat) const {
  const auto place = race::detail::BoatPlace(boat);
  if (!place) throw IAexception("CBoatSort : Cannot find repere");
  const float dx = place->x - m_reference.x;
  const float dy = place->y - m_reference.y;
  // No root is needed to keep the order: offsets 3 and 4 give 25, not 5.
  return dx * dx + dy * dy;
}

// RuleSituationTint: the colour the render pass gives the other boats from the racing rules'
// view of the player's boat: white when nothing binds them, red for a boat the player must keep
// clear of, fading between the two as right of way is gained.
#pragma once

#include <cstdint>

#include "framework/math/CVect4.h"

class CBateau;
class CBoneMesh;
class CISAFDataCache;
class CISAFRuleManager;

// One tint colour (red, green, blue, transparency 0-255; only green and blue change, together)
// carried from boat to boat and frame to frame: where a boat's situation leaves it as it is, the
// boat gets the colour last given. Game thread only.
class RuleSituationTint {
 public:
  // Every boat of the registry other than the player's that has a drawn mesh gets the tint of its
  // situation with the player's boat at game time now; nothing without the player's rules cache.
  void Apply(CISAFRuleManager& rules, CBateau* player, std::uint32_t now);
  const framework::CVect4& GetTint() const { return m_tint; }

  // The tint's green and blue for a boat whose rules cache is other (null none), seen from the
  // player's cache own at game time now, with the boat's mesh colour and the value last given
  // (kept where the situation leaves it): 255 unless other is within the rules radius; 0 while
  // the player has an active penalty, 255 while the other has one; red fading to white over the
  // contact grace time after the player gained right of way over it, white fading to red after it
  // gained right of way over the player; red when neither has it.
  static float Level(const CISAFDataCache& own, const CISAFDataCache* other, std::uint32_t now,
                     const framework::CVect4& meshColour, float last);
  // The mesh a boat's tint goes to: the first bone mesh with vertices in the model of its first
  // graphics object with a visible part of non-zero priority; null when there is none.
  static CBoneMesh* FindTintedMesh(CBateau& boat);

 private:
  framework::CVect4 m_tint{255.0f, 255.0f, 255.0f, 0.0f};
};

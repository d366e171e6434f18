// CollisionResponse: what happens when two registered objects touch: the contacts recorded on
// both sides, then a wreck when the closing speed is too high, or the boats turned, pushed apart
// and slowed.
#pragma once

class CBhvCollision;
class CRepere;

namespace simulation {

// Called by the collision pass for a touching pair, A before B in registration order. frameA and
// frameB are the hosts' frames, partA and partB the touching box frames. Each party's data cache
// records the other's behaviour. Kind 1 (boat) against kind 1: above the second's wreck speed the
// first is wrecked (unless the rules say the second must keep clear of it), else above the first's
// the second; then, whatever was decided, both turn, are pushed 0.8 m apart along the line of
// centres and, when driving into the other, keep 20 % of their speed. A boat against any other
// kind: wrecked above the obstacle's wreck speed; else turned, and pushed off a large obstacle
// (slowed or dragged) or slid sideways past a small one. Neither a boat: only the contacts. To
// wreck a boat is to capsize it and, when the racing rules hold a state for it, to put it out of
// the race with exit reason 1. Every push is left out of the pushed boat's next measured velocity.
// Speeds: metres per second from the behaviours' knots x 0.514; the boats' own speed in knots.
void RespondToCollision(CBhvCollision* bhvA, CRepere* frameA, CBhvCollision* bhvB, CRepere* frameB, CRepere* partA,
                        CRepere* partB);

}  // namespace simulation

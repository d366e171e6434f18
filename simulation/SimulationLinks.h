// SimulationLinks: the services the boat, its sails and its crew call that other pieces build:
// the sea and its floating behaviour, the current course, the collision and sail-animation
// behaviours, the race session and the race-message overlay. Each is an interface its owner
// implements and installs; while none is installed the call is skipped as described. Global
// state: one installed pointer per interface (never owned here).
#pragma once

#include <cstdint>

class CBateau;
class CBhv;
class CNod;
class CRepere;

namespace simulation {

// Installs (null removes) the implementation of a link; the caller keeps it alive while installed.
template <class Link>
struct Installed {
  static inline Link* link = nullptr;
};
template <class Link>
void Install(Link* link) {
  Installed<Link>::link = link;
}
template <class Link>
Link* Find() {
  return Installed<Link>::link;
}

// The sea (CMer) and its floating behaviour (CBhvAssiette). Absent: no wake is removed and the
// floating behaviours keep their defaults.
class SeaLink {
 public:
  virtual ~SeaLink() = default;
  // Removes, from the wake list of every sea, the wakes whose host frame is this boat frame.
  virtual void RemoveWakesOf(CRepere* boatFrame) = 0;
  // Sets the floating behaviour's always flag (it floats at any distance and recentres the sea).
  virtual void SetFloatingAlways(CBhv* floating) = 0;
  // The two floating values of an old boat file: reserved2 and the pitch rate.
  virtual void SetFloatingValues(CBhv* floating, float reserved2, float pitchRate) = 0;
};

// The current course (CParcours). Absent: there is no current course.
class CourseLink {
 public:
  virtual ~CourseLink() = default;
  // True when there is no current course or when it has started.
  virtual bool IsRacing() = 0;
};

// The collision behaviour (CBhvCollision). Absent: capsizing leaves the behaviour as it is.
class CollisionLink {
 public:
  virtual ~CollisionLink() = default;
  // Kind 0 an obstacle, 1 a boat.
  virtual void SetCollisionKind(CBhv* collision, int kind) = 0;
};

// The sail animation behaviour (CBhvVoile). Absent: the behaviour (when the factory makes one)
// is left without its graphics.
class SailAnimationLink {
 public:
  virtual ~SailAnimationLink() = default;
  // Gives the behaviour the sail's graphics object and its first part with an engine node.
  virtual void SetSailGraphic(CBhv* animation, CNod* graphic, CNod* part) = 0;
};

// The race session (CPartie). Absent: no boat is the local player's.
class RaceLink {
 public:
  virtual ~RaceLink() = default;
  // The local player's boat; null when there is none.
  virtual CBateau* GetPlayerBoat() = 0;
};

// The race-message overlay (CContextInfo), which exists only while a race is shown. Absent: no
// message is shown and no flag is given.
class FrontEndLink {
 public:
  virtual ~FrontEndLink() = default;
  // Queues a race message of the given text key with the boat's settings: priority 128, no
  // second text, the overlay's default colour and position, category mask 1, 3000 ms, extra
  // value 1000, resolved through the language table, not skipped when busy.
  virtual void PostBoatMessage(const char* textKey) = 0;
  // Gives the boat one of the overlay's flag pictures for its country (a flag slot of -1 takes
  // the next free one and stores it in the boat).
  virtual void AssignFlag(CBateau* boat) = 0;
};

}  // namespace simulation

// CompositeScripts: the scripted and colliding content of the race site's composites: the rock and
// the floating buoys as obstacles, the start horn and the sea's ambience, and the fly-by camera's
// path.
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"

class CObjQRN;
class CRepere;

namespace basegen {

// The site's sounds made from the default base's ones: the start horn and the looped ambience.
inline constexpr char kHornSound[] = "Depart";
inline constexpr char kAmbienceSound[] = "ambiance_mer";
// The fly-by path and its keys: a loop around the course, every 6 s.
inline constexpr char kFlybyPath[] = "Trajet flyby";
inline constexpr int kFlybyKeyCount = 5;
inline constexpr unsigned kFlybyKeyStepMs = 6000;

// A collision box: its name and its corners relative to its object (metres).
struct CollisionBox {
  const char* name;
  framework::CVect3 max;
  framework::CVect3 min;
};

// The object on `frame` (at the world position `at`) as collidable: the box on a new frame, which
// must be the frame's first child (the collision cache takes the first box below it), and a
// collision behaviour of that kind and wreck speed. Call it before any other child is hung. False
// when a frame cannot be made or the object refuses the behaviour.
bool AddCollision(CRepere& frame, CObjQRN& object, const framework::CVect3& at, const CollisionBox& box,
                  std::int32_t kind, float wreckSpeed);

// The rock (the object on `rock`, at the world position `at`) as a fixed obstacle: its hull box
// "Coque rocher" and a collision behaviour of kind 0 (AddCollision) that wrecks a boat touching it
// faster than 10 knots (the response compares the boat's own speed in knots with the obstacle's
// wreck speed).
bool AddRockCollision(CRepere& rock, CObjQRN& rockObject, const framework::CVect3& at);

// Under root: the frame `frame` at the world position `at` with a floating buoy on the model
// `model` (the buoy makes its floating behaviour itself), colliding as `kind` with a 3 m box
// "<frame> boite" (AddCollision). A buoy wrecks no boat: a boat touching one slides off it (and
// touching a mark is the racing rules' business). False when a frame cannot be made.
bool AddBuoy(CRepere& root, const char* frame, const char* model, const framework::CVect3& at, std::int32_t kind);

// Under root: "Depart", a generic sound whose timer sends it the sound event when the race clock
// starts, and "Ambiance", a 3-D sound its start-sound behaviour starts looped. False when a frame
// cannot be made.
bool AddStartSounds(CRepere& root);

// Under root: the path "Trajet flyby" with five keys at 0 to 24 s around the course, 40 to 80 m up,
// each facing the start line; and on the camera a looping animation behaviour playing it. False
// when a frame cannot be made.
bool AddFlybyPath(CRepere& root, CObjQRN& camera);

}  // namespace basegen

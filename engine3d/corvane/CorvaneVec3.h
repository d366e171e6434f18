// CorvaneVec3: the plain three-float vector of the Corvane engine (positions, directions, offsets).
#pragma once

// A point or direction in Corvane's object or world space. Corvane keeps its own small value types
// so that the engine depends on nothing of the game's math.
struct CorvaneVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

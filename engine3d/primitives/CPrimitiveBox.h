// CPrimitiveBox: the box collision primitive: a corner pair in its frame's coordinates, the
// world-aligned box around it, and its files ("PTBX" root, "SPTX" holding "PTDB").
#pragma once

#include <cstdint>

#include "engine3d/primitives/CPrimitiveQRN.h"
#include "engine3d/primitives/PrimitiveTests.h"
#include "framework/math/CVect3.h"

// The box of a trigger zone or a hull. Its corners are given in its frame's coordinates; the world
// box encloses all eight corners carried to the world by the frame (raised, turned or tilted
// alike). Moving, turning or scaling the frame marks the bounds dirty; every query brings them up
// to date first. A box read from a "PTDB" of version 1 held world corners: they are made relative
// to the frame when the box is attached. Files: the game objects' folder ("atom/Decors/"), ".qla".
class CPrimitiveBox : public CPrimitiveQRN {
 public:
  // Corners (-10, -10, -10) .. (10, 10, 10), local and world; bounds dirty.
  CPrimitiveBox();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Both the local and the world box become max .. min; bounds dirty.
  void SetBox(const framework::CVect3& max, const framework::CVect3& min);
  // With a frame: the box of the graphics (when they have one) becomes the corner pair, then the
  // world box is recomputed. Without a frame nothing.
  void RecomputeBounds() override;
  // After UpdateBounds: mode not 0 the local corners and true; mode 0 the world box and true with a
  // frame, zeros and false without one.
  bool GetBoundingBox(framework::CVect3* min, framework::CVect3* max, int mode) override;
  // After UpdateBounds, the corner pair in the box's frame.
  BoxCorners GetCorners();
  // Half of the largest local extent (x, y or z): the size the collision response uses.
  float GetMaxHalfExtent() const;
  // The smallest corner for 0, the largest for any other i.
  const framework::CVect3& Corner(int i) const { return i == 0 ? m_minCorner : m_maxCorner; }
  const framework::CVect3& GetWorldMin() const { return m_worldMin; }
  const framework::CVect3& GetWorldMax() const { return m_worldMax; }

  // The frame messages (position, rotation, scale) mark the bounds dirty; EMSG_ATTACH of a box
  // read with world corners makes them relative to its frame's position. Then the game object's
  // handling; 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Root "PTBX" (another root: 0x10010012), version 1, then the chunks.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // The behaviour owner's chunks, then "SPTX" (version 1) holding "PTDB": version 2, the smallest
  // corner, then the largest (three floats each). Reading "PTDB" sets both boxes; version 1 marks
  // the corners as world ones. Read: 0x10010013 for another section tag, 0x10010012 when cut
  // short; write: 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  // The world box over the eight corners carried to the world by the frame.
  void UpdateWorldBox();
  std::uint32_t ReadCorners(framework::ChunkHeader& chunk);

  framework::CVect3 m_maxCorner{10.0f, 10.0f, 10.0f};
  framework::CVect3 m_minCorner{-10.0f, -10.0f, -10.0f};
  framework::CVect3 m_worldMax{10.0f, 10.0f, 10.0f};
  framework::CVect3 m_worldMin{-10.0f, -10.0f, -10.0f};
  std::uint8_t m_fromWorld = 0;
};

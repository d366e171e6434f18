// CPrimitivePoint: the point collision primitive: a world position that follows its frame and
// never turns.
#pragma once

#include <cstdint>

#include "engine3d/primitives/CPrimitiveQRN.h"
#include "framework/math/CVect3.h"

// The point is a world position: its frame's, once RecomputeBounds ran, or one given directly
// (the bounding-box behaviours' test point). No chunk of its own.
class CPrimitivePoint : public CPrimitiveQRN {
 public:
  // At (0, 0, 0); bounds dirty.
  CPrimitivePoint();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // With a frame, the point becomes the frame's world position.
  void RecomputeBounds() override;
  // EMSG_POSITION_SET and EMSG_SCALE_SET mark the bounds dirty; EMSG_ROTATION_SET has its angles
  // (the first argument, a CVect3*) set to (0, 0, 0) in place before it goes on, so the frame does
  // not turn. Then the game object's handling; 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  const framework::CVect3& GetPoint() const { return m_point; }
  // The point as given, the bounds no longer dirty.
  void SetPoint(const framework::CVect3& point);

 private:
  framework::CVect3 m_point;
};

// CObjBounds: the bounding-box graphic of a frame: two corners and a size, shown by the frame's
// ShowBoundingBox. It has no parts and draws nothing of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine3d/graphics/CObjGFX.h"

class CObjBounds : public CObjGFX {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The name when not empty and the two corners; then AttachToFrame (which does nothing here)
  // when a frame is given.
  virtual void SetBounds(const framework::CVect3& min, const framework::CVect3& max, std::string_view name,
                         framework::FrameLink* frame);
  // Stores the size; no part is touched.
  void SetScale(const framework::CVect3& size) override;
  void AttachToFrame(framework::FrameLink* frame) override;
  void DetachFromFrame(framework::FrameLink* frame) override;

  const framework::CVect3& GetMin() const { return m_min; }
  const framework::CVect3& GetMax() const { return m_max; }
  const framework::CVect3& GetSize() const { return m_size; }
  // The byte the computer pilots' obstacle scan sets to 1 on the box of an obstacle that moves.
  void SetMovingFlag(std::uint8_t flag) { m_movingFlag = flag; }
  std::uint8_t GetMovingFlag() const { return m_movingFlag; }

 private:
  framework::CVect3 m_min;
  framework::CVect3 m_max;
  framework::CVect3 m_size{1.0f, 1.0f, 1.0f};
  std::uint8_t m_movingFlag = 0;
};

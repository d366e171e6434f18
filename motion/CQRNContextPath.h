// CQRNContextPath: the place of the object a path moves, saved for one behaviour playing it.
#pragma once

#include "framework/math/CVect3.h"
#include "motion/CQRNContextTrack.h"

// Saves the frame of the host of its target (the behaviour playing the path): position (world),
// own angles and scale. Restore puts them back with notification, so the object is where it was
// before the path moved it.
class CQRNContextPath : public CQRNContextTrack {
 public:
  CQRNContextPath() = default;
  explicit CQRNContextPath(CNod* target) : CQRNContextTrack(target) {}

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Position and angles zero, scale (1, 1, 1); then, when the host of object has a frame, that
  // frame's position, own angles and scale.
  void Capture(CNod* object) override;
  // Nothing when the host of object has no frame.
  void Restore(CNod* object) override;

  const framework::CVect3& GetPosition() const { return m_position; }
  const framework::CVect3& GetAngles() const { return m_angles; }
  const framework::CVect3& GetScale() const { return m_scale; }

 private:
  framework::CVect3 m_position;
  framework::CVect3 m_angles;
  framework::CVect3 m_scale{1.0f, 1.0f, 1.0f};
};

// SceneLinks: what game objects and behaviours use of the 3-D engine's frames of reference (CRepere) and
// graphics objects (CObjGFX). The 3-D engine's classes implement these interfaces beside their
// CObjBhv base; the framework reaches them only through here.
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"

class CNod;
class CObjQRN;

namespace framework {

// The reference-frame argument of frame operations: world coordinates, the frame's parent, or
// (any other value) the address of the frame whose coordinates are meant.
using FrameReference = std::intptr_t;
inline constexpr FrameReference kWorldFrame = 0;
inline constexpr FrameReference kParentFrame = -1;

// A frame of reference: places one game object (its attached object) in the scene. The frame
// holds one reference on its attached object.
class FrameLink {
 public:
  virtual ~FrameLink() = default;
  virtual CObjQRN* GetAttachedObject() = 0;
  // Nothing when object is already attached; else releases the current one, takes object over
  // (keeping the caller's reference) and calls its AttachToFrame(this). Releasing may destroy
  // the previous object.
  virtual void SetAttachedObject(CObjQRN* object) = 0;
  virtual void GetPosition(CVect3* out, FrameReference reference) = 0;
  // With notify the attached object receives EMSG_POSITION_SET.
  virtual void SetPosition(const CVect3& position, FrameReference reference, bool notify) = 0;
  // The frame's angles in radians; mode 0 adds the parents' angles, -1 the frame's own only.
  virtual void GetAngles(CVect3* out, int mode) = 0;
  // The frame turned to these angles, whatever its axes were: mode 0 gives world angles, any other
  // value the frame's own; with notify the attached object receives EMSG_ROTATION_SET.
  virtual void SetAngles(float x, float y, float z, int mode, bool notify) = 0;
  // The frame's current axes turned by the differences from its stored angles to these.
  virtual void SetAnglesVec(const CVect3* angles, int frame, bool notify) = 0;
  // The box of the attached object or of the frame's graphics; false when nothing to measure.
  virtual bool GetBoundingBox(CVect3* min, CVect3* max, int mode) = 0;
};

// A graphics object drawing (part of) a game object.
class GraphicLink {
 public:
  virtual ~GraphicLink() = default;
  virtual void AttachToFrame(FrameLink* frame) = 0;
  virtual void DetachFromFrame(FrameLink* frame) = 0;
  virtual void SetScale(const CVect3& scale) = 0;
  virtual void GetScale(CVect3* out) = 0;
  // The graphic's own box; false when it has none.
  virtual bool GetBoundingBox(CVect3* min, CVect3* max, int mode) = 0;
  virtual bool HasVisiblePart() = 0;
  virtual void SetQuality(int level) = 0;
  // True when something was drawn.
  virtual bool Draw() = 0;
  virtual void SetVisible(bool visible, int mode) = 0;
};

// The frame interface of a node that is a frame (class CRepere), else null.
FrameLink* AsFrame(CNod* node);
// The graphics interface of a node that implements it, else null.
GraphicLink* AsGraphic(CNod* node);

}  // namespace framework

// TrackTargets: how tracks and their contexts reach the frames they move: the frame of a target, the host of
// a behaviour, and the scale of a frame's attached object.
#pragma once

#include "framework/math/CVect3.h"
#include "framework/services/SceneLinks.h"

class CNod;

namespace motion::detail {

// A frame is its own frame; a game object uses its frame of reference; anything else has none.
framework::FrameLink* FrameOfTarget(CNod* target);
// The host object of a behaviour; null for anything else or a behaviour without a host.
CNod* HostOf(CNod* object);
// The scale of the frame's attached object; (1, 1, 1) without one.
framework::CVect3 FrameScale(framework::FrameLink* frame);
// Scales the frame's attached object as the frame does when asked to scale its object: the
// object is told first (EMSG_SCALE_SET carrying the scale), then scaled. Nothing without one.
void ScaleAttachedObject(framework::FrameLink* frame, const framework::CVect3& scale);

}  // namespace motion::detail

// CQRNContextPath: capture and restore of a host frame's place.
#include "motion/CQRNContextPath.h"

#include "framework/nod/CNodClassRecord.h"
#include "motion/detail/TrackTargets.h"

// Saves and restores the place of the frame belonging to a behaviour's host, with both directions
// finding that frame anew from the object passed in.
DEFINE_CLASS_RECORD(CQRNContextPath, CQRNContextTrack)

using motion::detail::FrameOfTarget;
using motion::detail::HostOf;

void CQRNContextPath::Capture(CNod* object) {
  // Defaults come first so that a reused context keeps nothing from an earlier capture. If the
  // host has no frame now but has one at Restore, it is placed at these defaults.
  m_position = framework::CVect3();
  m_angles = framework::CVect3();
  m_scale = framework::CVect3(1.0f, 1.0f, 1.0f);
  framework::FrameLink* frame = FrameOfTarget(HostOf(object));
  if (frame == nullptr) {
    return;
  }
  frame->GetPosition(&m_position, framework::kWorldFrame);
  frame->GetAngles(&m_angles, -1);
  m_scale = motion::detail::FrameScale(frame);
}

void CQRNContextPath::Restore(CNod* object) {
  framework::FrameLink* frame = FrameOfTarget(HostOf(object));
  if (frame == nullptr) {
    return;
  }
  frame->SetPosition(m_position, framework::kWorldFrame, true);
  frame->SetAngles(m_angles.x, m_angles.y, m_angles.z, -1, true);
  motion::detail::ScaleAttachedObject(frame, m_scale);
}

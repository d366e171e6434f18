// CourseOnFrame: test helper: a course on its frame with elements on child frames, as a composite
// holds them. Shared by the course, placement and racing-rules tests.
#pragma once

#include <functional>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

namespace test_support {

// A course attached to its own frame (held here); elements join it as their frames are added
// below that frame. The course frame, and with it every element frame, goes with this object.
class CourseOnFrame {
 public:
  CourseOnFrame() {
    m_course->AddRef();
    m_course->Init("Parcours", m_frame.Get());
  }
  ~CourseOnFrame() { m_frame->RemoveAllChildFrames(); }
  CourseOnFrame(const CourseOnFrame&) = delete;
  CourseOnFrame& operator=(const CourseOnFrame&) = delete;

  CParcours& Course() { return *m_course; }

  // A new element set up by `configure`, on a new child frame at the world position; the element's
  // frame (held by the course frame).
  CGMRepere* Add(const framework::CVect3& at, const std::function<void(CEltParcours&)>& configure) {
    auto* element = new CEltParcours();
    element->AddRef();
    configure(*element);
    auto* frame = new CGMRepere();
    frame->SetAttachedObject(element);
    m_frame->AddChildFrame(frame);
    frame->SetPosition(at, framework::kWorldFrame, true);
    return frame;
  }
  // An end of the start line, the finish line or both.
  CGMRepere* AddLineEnd(const framework::CVect3& at, int index, bool start = true, bool finish = true) {
    return Add(at, [&](CEltParcours& e) {
      e.SetStartEnd(start, index);
      e.SetFinishEnd(finish, index);
    });
  }
  CGMRepere* AddMark(const framework::CVect3& at, int number, int laps = 0) {
    return Add(at, [&](CEltParcours& e) {
      e.SetMark(true, number, 1);
      e.SetLaps(laps);
    });
  }
  // Takes the element's frame from below the course frame.
  void Remove(CGMRepere* frame) { m_frame->ReleaseChildFrame(frame); }

 private:
  NodRef<CGMRepere> m_frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  CParcours* m_course = new CParcours();
};

}  // namespace test_support

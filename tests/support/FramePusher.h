// FramePusher: a test behaviour that moves its host frame by a fixed step every frame, the path
// that a behaviour after it (the avoidance) works on.
#pragma once

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"
#include "framework/services/SceneLinks.h"

namespace behaviour_test {

// Any host; a host that is no frame is left alone. The step is in world metres per frame.
class FramePusher : public CBhv {
 public:
  explicit FramePusher(const framework::CVect3& perFrame) : step(perFrame) { SetAnyHost(true); }
  int Process() override {
    framework::FrameLink* frame = framework::AsFrame(GetHost());
    if (frame == nullptr) return 0;
    framework::CVect3 p;
    frame->GetPosition(&p, framework::kWorldFrame);
    frame->SetPosition(p + step, framework::kWorldFrame, false);
    return 1;
  }

  framework::CVect3 step;
};

}  // namespace behaviour_test

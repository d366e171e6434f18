// The hull's box as the boat's graphics would give it: the pilots and the rules take the boat's
// length, bow and stern from it. Shared by the benchmarks that race boats without their graphics.
#pragma once

#include "framework/math/CVect3.h"
#include "framework/objects/CObjBhv.h"
#include "framework/services/SceneLinks.h"

namespace bench_support {

class HullBox : public CObjBhv, public framework::GraphicLink {
 public:
  HullBox(float length, float beam)
      : m_min(-beam / 2.0f, -1.0f, -length / 2.0f), m_max(beam / 2.0f, 2.0f, length / 2.0f) {}
  void AttachToFrame(framework::FrameLink*) override {}
  void DetachFromFrame(framework::FrameLink*) override {}
  void SetScale(const framework::CVect3&) override {}
  void GetScale(framework::CVect3* out) override { *out = framework::CVect3(1.0f, 1.0f, 1.0f); }
  bool GetBoundingBox(framework::CVect3* min, framework::CVect3* max, int) override {
    *min = m_min;
    *max = m_max;
    return true;
  }
  bool HasVisiblePart() override { return true; }
  void SetQuality(int) override {}
  bool Draw() override { return false; }
  void SetVisible(bool, int) override {}

 private:
  framework::CVect3 m_min;
  framework::CVect3 m_max;
};

}  // namespace bench_support

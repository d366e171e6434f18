// BoatOnFrame: a test's boat (CBateau) on its own engine-side frame, for the ghost's tests.
#pragma once

#include "engine3d/scene/CGMRepere.h"
#include "framework/math/CVect3.h"
#include "simulation/boat/CBateau.h"

namespace engine_test {

// The frame holds the boat; both go with the helper.
class BoatOnFrame {
 public:
  BoatOnFrame() {
    frame->AddRef();
    boat->AddRef();
    frame->SetAttachedObject(boat);
  }
  ~BoatOnFrame() { frame->Release(); }
  BoatOnFrame(const BoatOnFrame&) = delete;
  BoatOnFrame& operator=(const BoatOnFrame&) = delete;

  // The frame's world position.
  framework::CVect3 Position() {
    framework::CVect3 p;
    frame->GetPosition(&p, framework::kWorldFrame);
    return p;
  }

  CGMRepere* frame = new CGMRepere();
  CBateau* boat = new CBateau();
};

}  // namespace engine_test

// Fuzz target of the sailing world's behaviour files: the first byte picks the class (bits 1 and
// 2) and whether the rest is read as a whole object file through the class's root chunk (bit 0
// set) or as its embedded chunks. Every input must give 0 or a read error, never a crash, an
// overrun or a leak. A sail animation that reads is then set up on a sail (its type from the
// first byte's upper bits) drawn by a Corvane tube and run through a luff on both sides, so that
// the sanitizers see its arithmetic on the values read.
#include <cstdint>
#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/behaviours/CBhvTimer.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CVoile.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/fuzz/detail/RootReader.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

constexpr int kFrameMs = 20;
// Frames of the run: the sail set on one side, then the other; luffing until kLuffFrames.
constexpr int kFrames = 40;
constexpr int kSideFrames = 20;
constexpr int kLuffFrames = 32;
constexpr float kLuff = 5.0f;
constexpr float kSailAngle = 0.3f;

void LuffOnASail(CBhvVoile& animation, std::uint8_t selector) {
  CCorvaneCore core;
  const std::unique_ptr<CCorvaneObject> object(corvane_fixture::MakeTube(&core, 5, 6, 1.0f, 10.0f, 0.5f, 0.5f));
  const NodRef<CBoneMesh> mesh = NodRef<CBoneMesh>::Adopt(new CBoneMesh(object.get(), nullptr));
  const NodRef<CBoneGFX> part = NodRef<CBoneGFX>::Adopt(new CBoneGFX());
  part->BindToNode(mesh.Get(), "sail");
  const NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
  sail->SetType(CVoile::kGenoa + (selector >> 3) % 3);
  animation.SetGraphic(nullptr, part.Get());
  // The sail takes over a reference of its own.
  animation.AddRef();
  if (!sail->AddBehaviour(&animation)) {
    animation.Release();
    return;
  }
  sail->ActivateBehaviour(&animation);
  framework::GameClock& clock = framework::TheGameClock();
  clock.FrameTime = kFrameMs;
  for (int frame = 0; frame < kFrames; ++frame) {
    clock.GameTime += kFrameMs;
    sail->SetTargetAngle(frame < kSideFrames ? kSailAngle : -kSailAngle);
    sail->SetLuff(frame < kLuffFrames ? kLuff : 0.0f, 0.0f);
    sail->ProcessBehaviours();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ReadFuzzedChunks(
      data, size,
      [](std::uint8_t selector) {
        const bool root = (selector & 1) != 0;
        switch ((selector >> 1) % 4) {
          case 0: return ChunkReader<CBhvTimer>(root);
          case 1: return ChunkReader<CBhvAnimation>(root);
          case 2: return ChunkReader<CBhvCollision>(root);
          default: return ChunkReader<CBhvVoile>(root);
        }
      },
      [](CObjGDB& read, std::uint8_t selector) {
        if (auto* animation = dynamic_cast<CBhvVoile*>(&read)) LuffOnASail(*animation, selector);
      });
}

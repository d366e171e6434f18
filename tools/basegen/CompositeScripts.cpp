// CompositeScripts: the rock's collision, the start sounds and the fly-by path of the race site.
#include "tools/basegen/CompositeScripts.h"

#include <cmath>
#include <string>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNPath.h"
#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/behaviours/CBhvStartSound.h"
#include "simulation/behaviours/CBhvTimer.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/sea/CBouee.h"
#include "sound/C3DSound.h"
#include "sound/CGenericSound.h"
#include "tools/basegen/AttachObject.h"
#include "tools/basegen/CompositeFrames.h"

namespace basegen {
namespace {

using framework::CVect3;

// The rock model is a tube of about 24 m radius and 30 m height standing on the water.
constexpr CollisionBox kRockHull{"Coque rocher", {24.0f, 30.0f, 24.0f}, {-24.0f, -5.0f, -24.0f}};
// A buoy's box: 3 m on a side, its foot at the water.
constexpr CVect3 kBuoyMax{1.5f, 3.0f, 1.5f};
constexpr CVect3 kBuoyMin{-1.5f, 0.0f, -1.5f};
constexpr char kBuoyBoxSuffix[] = " boite";
// Wreck speeds: a boat touching the rock faster than 10 knots is wrecked; no boat is that fast
// against a buoy.
constexpr float kRockWreckSpeed = 10.0f;
constexpr float kBuoyWreckSpeed = 1000.0f;
constexpr char kHornFrame[] = "Depart";
constexpr char kAmbienceFrame[] = "Ambiance";
// The fly-by circles the course's middle at this distance, rising and falling between 40 and 80 m.
constexpr CVect3 kCourseMiddle{0.0f, 0.0f, 350.0f};
constexpr float kFlybyRadius = 450.0f;
constexpr float kFlybyLowest = 40.0f;
constexpr float kFlybyRise = 40.0f;
constexpr float kTwoPi = 6.2831853f;

// A key at timeMs on a new frame at position facing the start line, hung below the path's frame
// once the key is on it (which is when the path takes it).
bool AddKey(CRepere& pathFrame, std::uint32_t timeMs, const CVect3& position) {
  CNod* made = nullptr;
  if (framework::CreateObjectById(framework::ClassIdOf("CRepere"), &made) != 0) return false;
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  CRepere* frame = CRepere::FromNode(made);
  if (frame == nullptr) return false;
  const std::string name = CQRNKey::NameForTime(timeMs);
  frame->SetName(name);
  auto* key = new CQRNKey();
  key->SetTime(timeMs);
  Attach(key, name.c_str(), frame);
  frame->SetPosition(position, framework::kWorldFrame, false);
  // Forward is +z turned by the y angle: face the start line at the origin.
  frame->SetAngles(0.0f, std::atan2(-position.x, -position.z), 0.0f, -1, false);
  pathFrame.AddChildFrame(frame);
  return true;
}

}  // namespace

bool AddCollision(CRepere& frame, CObjQRN& object, const CVect3& at, const CollisionBox& box, std::int32_t kind,
                  float wreckSpeed) {
  CRepere* boxFrame = AddFrame(frame, box.name, at);
  if (boxFrame == nullptr) return false;
  Attach(new CPrimitiveBox(), box.name, boxFrame)->SetBox(box.max, box.min);
  CBhvCollision* collision = Give(object, new CBhvCollision());
  if (collision == nullptr) return false;
  collision->SetKind(kind);
  collision->SetWreckSpeed(wreckSpeed);
  return true;
}

bool AddRockCollision(CRepere& rock, CObjQRN& rockObject, const CVect3& at) {
  return AddCollision(rock, rockObject, at, kRockHull, CBhvCollision::kObstacle, kRockWreckSpeed);
}

bool AddBuoy(CRepere& root, const char* frame, const char* model, const CVect3& at, std::int32_t kind) {
  CRepere* buoyFrame = AddFrame(root, frame, at);
  if (buoyFrame == nullptr) return false;
  auto* buoy = Attach(new CBouee(), model, buoyFrame);
  const std::string boxName = std::string(frame) + kBuoyBoxSuffix;
  return AddCollision(*buoyFrame, *buoy, at, CollisionBox{boxName.c_str(), kBuoyMax, kBuoyMin}, kind, kBuoyWreckSpeed);
}

bool AddStartSounds(CRepere& root) {
  CRepere* hornFrame = AddFrame(root, kHornFrame, CVect3());
  CRepere* ambienceFrame = AddFrame(root, kAmbienceFrame, CVect3());
  if (hornFrame == nullptr || ambienceFrame == nullptr) return false;
  auto* horn = Attach(new CGenericSound(), kHornSound, hornFrame);
  // Window 0 .. 0 on the race clock: the message goes once, when the race starts.
  CBhvTimer* timer = Give(*horn, new CBhvTimer());
  auto* ambience = Attach(new C3DSound(), kAmbienceSound, ambienceFrame);
  if (timer == nullptr || Give(*ambience, new CBhvStartSound()) == nullptr) return false;
  timer->SetMessageId(EMSG_SOUND_EVENT);
  timer->AddReceiver(horn);
  return true;
}

bool AddFlybyPath(CRepere& root, CObjQRN& camera) {
  CRepere* pathFrame = AddFrame(root, kFlybyPath, CVect3());
  if (pathFrame == nullptr) return false;
  auto* path = Attach(new CQRNPath(), kFlybyPath, pathFrame);
  for (int i = 0; i < kFlybyKeyCount; ++i) {
    const float turn = kTwoPi * static_cast<float>(i) / static_cast<float>(kFlybyKeyCount - 1);
    const CVect3 position(kCourseMiddle.x + kFlybyRadius * std::sin(turn),
                          kFlybyLowest + kFlybyRise * 0.5f * (1.0f - std::cos(turn)),
                          kCourseMiddle.z - kFlybyRadius * std::cos(turn));
    if (!AddKey(*pathFrame, kFlybyKeyStepMs * static_cast<unsigned>(i), position)) return false;
  }
  CBhvAnimation* animation = Give(camera, new CBhvAnimation());
  if (animation == nullptr) return false;
  animation->SetLoop(true);
  animation->SetTrack(path);
  return true;
}

}  // namespace basegen

// CBhvCollision: registration with the collision manager and the per-frame measure of the host.
#include "simulation/collision/CBhvCollision.h"

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/SceneLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"

// Ties a host to the collision manager and measures how it moves from frame to frame. Start
// resolves the host to a frame and an object, registers it and takes its present place as the
// first measure; Process then compares each new position with the stored one. Start and Reset
// share RestartMeasure, so neither leaves an old position to be read as movement. Messages about
// attaching and grouping keep the registration in step afterwards.
DEFINE_CLASS_RECORD(CBhvCollision, CBhvSenderMsg)

using framework::CVect3;

namespace {

constexpr char kDefaultName[] = "BhvCollision";
// A frame time of 0 ms is taken as this many.
constexpr float kMinFrameMs = 0.0001f;
constexpr float kMsPerSecond = 1000.0f;

}  // namespace

CBhvCollision::CBhvCollision() { SetName(kDefaultName); }

CBhvCollision::~CBhvCollision() {
  if (CCollisionManager* manager = CCollisionManager::Instance()) manager->UnregisterObject(m_registered);
}

bool CBhvCollision::ResolveHost(CObjBhv* host, CRepere** frame, CObjQRN** object) {
  *frame = nullptr;
  *object = nullptr;
  if (host == nullptr) return false;
  if (host->IsKindOf(CRepere::ClassRecord()->classId) != 0) {
    *frame = static_cast<CRepere*>(host);
    *object = (*frame)->GetAttachedObject();
  } else if (host->IsKindOf(CObjQRN::ClassRecord()->classId) != 0) {
    *object = static_cast<CObjQRN*>(host);
    *frame = CRepere::FromLink((*object)->GetFrame());
  }
  return *frame != nullptr && *object != nullptr;
}

CRepere* CBhvCollision::HostFrame() const {
  CRepere* frame = nullptr;
  CObjQRN* object = nullptr;
  // The result is ignored on purpose: a frame without an attached object is still returned, and
  // measuring needs only the frame.
  ResolveHost(GetHost(), &frame, &object);
  return frame;
}

bool CBhvCollision::Start() {
  if (!CBhvSenderMsg::Start()) return false;
  CCollisionManager* manager = CCollisionManager::Instance();
  CRepere* frame = nullptr;
  CObjQRN* object = nullptr;
  if (manager == nullptr || !ResolveHost(GetHost(), &frame, &object)) return false;
  CObjBhv* host = GetHost();
  if (host->IsKindOf(framework::ClassIdOf("CBateau")) != 0 ||
      host->FindBehaviour(framework::ClassIdOf("CBhvAnimation")) != nullptr) {
    // Set before the first Process, which skips velocity and turn rate while this is 0.
    m_moving = 1;
  }
  manager->Register(host);
  m_registered = object;
  if (CCollisionDataCache* cache = manager->FindDataCache(object)) cache->BeginFrame();
  RestartMeasure();
  return true;
}

bool CBhvCollision::Reset() {
  if (!CBhvSenderMsg::Reset()) return false;
  RestartMeasure();
  return true;
}

void CBhvCollision::RestartMeasure() {
  // Measuring from the origin would report the whole distance to it as one frame's movement.
  CRepere* frame = HostFrame();
  if (frame == nullptr) return;
  CVect3 up;
  frame->GetPosition(&m_position, framework::kWorldFrame);
  frame->GetAxes(&m_direction, &up, framework::kWorldFrame);
  m_previousPosition = m_position;
  m_previousDirection = m_direction;
  m_velocity = CVect3();
  m_turnRate = CVect3();
}

int CBhvCollision::Process() {
  CRepere* frame = HostFrame();
  if (frame == nullptr) return 0;
  frame->GetPosition(&m_position, framework::kWorldFrame);
  // A host that cannot move still has its position refreshed, while its velocity and turn rate
  // stay at the 0 set by RestartMeasure.
  if (m_moving == 0) return 1;
  float t = static_cast<float>(framework::TheGameClock().FrameTime);
  // Both rates below divide by t, so a frame of 0 ms must not reach them.
  if (t == 0.0f) t = kMinFrameMs;
  const CVect3 moved = m_position - m_previousPosition;
  m_direction = moved;
  // When the movement gives no direction, as for a host at rest, the frame's own axis stands in,
  // so the turn rate still compares two usable directions.
  if (!m_direction.Normalize(1.0f)) {
    CVect3 up;
    frame->GetAxes(&m_direction, &up, framework::kWorldFrame);
  }
  // For example, 0.1 m in 20 ms gives 0.1 x 1945.5253 / 20, about 9.73 knots.
  m_velocity = moved * (kKnotsPerMetrePerMs / t);
  // The difference of two direction vectors, not an angle: a change of 0.02 over 20 ms gives 1 per
  // second.
  m_turnRate = (m_direction - m_previousDirection) * (kMsPerSecond / t);
  // Stored only after both rates have used the old values. LeaveOutMove may shift this position
  // before the next measure: stored at 10, pushed by 0.5 and next found at 10.8, the host has
  // moved 0.3.
  m_previousPosition = m_position;
  m_previousDirection = m_direction;
  return 1;
}

int CBhvCollision::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  CCollisionManager* manager = CCollisionManager::Instance();
  CObjBhv* host = GetHost();
  if (manager != nullptr && host != nullptr) {
    CNod* frame = HostFrame();
    // The argument is only compared with the frame, never followed, so a message may carry some
    // other value there.
    const bool ofHostFrame = frame != nullptr && reinterpret_cast<CNod*>(a1) == frame;
    if (id == EMSG_ATTACH || (id == EMSG_GROUP_JOIN && ofHostFrame)) manager->Register(host);
    if (id == EMSG_DETACH || (id == EMSG_GROUP_LEAVE && ofHostFrame)) manager->Unregister(host);
  }
  return CBhv::HandleMessage(id, a1, a2);
}

int CBhvCollision::CopyFrom(CBhv* other) {
  if (CBhv::CopyFrom(other) != 0) return 1;
  // A behaviour of another kind has no settings to give, yet the copy still succeeds. Registration
  // and measured values are not copied, as they belong to each behaviour's own host.
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    const auto* collision = static_cast<const CBhvCollision*>(other);
    m_wreckSpeed = collision->m_wreckSpeed;
    m_kind = collision->m_kind;
  }
  return 0;
}

// CBhvCameraLinked: the link, the smoothed placement and aim, the saved offsets and the copy.
#include "simulation/behaviours/CBhvCameraLinked.h"

#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/MessageIds.h"

// Each frame turns two offsets of the host frame into world points, eases the kept points toward
// them, moves the linked object to the first and, when that object is a camera, aims it at the
// second. The eased points carry over from frame to frame, so Start and Reset find the link and
// raise a flag that makes the next Process set them outright. Current offsets and factors can be
// changed freely, because a saved set beside them brings them back. Copying and loading refill the
// link, and a group-leave message clears it.
DEFINE_CLASS_RECORD(CBhvCameraLinked, CBhv)

using framework::CVect3;

namespace {

constexpr char kBehaviourName[] = "BhvObjectLinked";

// c moved toward r by the factor k; exactly 1 copies r.
float Smooth(float c, float r, float k) { return k == 1.0f ? r : c + (r - c) * k; }

// The horizontal factor serves x and z, the vertical one y. With a factor of 0.1 and a raw value
// staying at 10, a coordinate at 0 goes to 1, then 1.9, then 2.71.
void SmoothToward(CVect3& current, const CVect3& raw, float horizontal, float vertical) {
  current.x = Smooth(current.x, raw.x, horizontal);
  current.z = Smooth(current.z, raw.z, horizontal);
  current.y = Smooth(current.y, raw.y, vertical);
}

}  // namespace

CBhvCameraLinked::CBhvCameraLinked() {
  // The host must be a frame: the frame class and the engine-side frame the factory makes for it.
  AcceptHostClass(framework::ClassIdOf("CRepere"));
  AcceptHostClass(framework::ClassIdOf("CGMRepere"));
  SetName(kBehaviourName);
}

CRepere* CBhvCameraLinked::HostFrame() const { return CRepere::FromNode(GetHost()); }

// The object's frame is asked for on every call and not cached, so an object that changes its
// frame is still followed.
CRepere* CBhvCameraLinked::LinkedFrame() const {
  return m_linkedObject != nullptr ? CRepere::FromLink(m_linkedObject->GetFrame()) : nullptr;
}

// A null object clears all three fields together, since dynamic_cast of null gives null.
void CBhvCameraLinked::SetLinkedObject(CObjQRN* object) {
  m_linkedObject = object;
  m_linkedId = object != nullptr ? object->GetId() : 0;
  m_linkedCamera = dynamic_cast<CCamera*>(object);
}

// Searches by id only with a host, no pointer yet and a non-zero id; a pointer already set is
// kept.
void CBhvCameraLinked::ResolveLink() {
  if (GetHost() != nullptr && m_linkedObject == nullptr && m_linkedId != 0) {
    m_linkedObject = dynamic_cast<CObjQRN*>(CObjGDB::FindById(m_linkedId));
  }
  // Refreshed on every call, because loading sets the object pointer without the camera pointer.
  // The class test comes first, as static_cast checks nothing itself.
  m_linkedCamera = m_linkedObject != nullptr && m_linkedObject->IsKindOf(CCamera::ClassRecord()->classId) != 0
                       ? static_cast<CCamera*>(m_linkedObject)
                       : nullptr;
}

bool CBhvCameraLinked::Start() {
  ResolveLink();
  // Without this flag the object would glide in from wherever the eased points were left by the
  // previous run.
  m_placeNow = 1;
  CBhv::Start();
  return true;
}

bool CBhvCameraLinked::Reset() {
  ResolveLink();
  m_placeNow = 1;
  return CBhv::Reset();
}

// Sets the eased points equal to the raw ones, so the smoothing that follows in Process starts
// with no distance to cover.
void CBhvCameraLinked::Place() {
  CRepere* host = HostFrame();
  CRepere* linked = LinkedFrame();
  if (host == nullptr || linked == nullptr) {
    return;
  }
  host->TransformPoint(&m_rawCameraPoint, cameraOffset.x, cameraOffset.y, cameraOffset.z);
  m_cameraPoint = m_rawCameraPoint;
  linked->SetPosition(m_cameraPoint, framework::kWorldFrame, true);
  if (m_linkedCamera != nullptr) {
    host->TransformPoint(&m_rawTargetPoint, targetOffset.x, targetOffset.y, targetOffset.z);
    m_targetPoint = m_rawTargetPoint;
    m_linkedCamera->LookAt(m_targetPoint.x, m_targetPoint.y, m_targetPoint.z, framework::kWorldFrame);
  }
}

int CBhvCameraLinked::Process() {
  CRepere* host = HostFrame();
  if (host == nullptr) {
    return 0;
  }
  if (m_placeNow != 0) {
    Place();
    m_placeNow = 0;
  }
  if (m_linkedObject == nullptr) {
    return 0;
  }
  host->TransformPoint(&m_rawCameraPoint, cameraOffset.x, cameraOffset.y, cameraOffset.z);
  SmoothToward(m_cameraPoint, m_rawCameraPoint, cameraSmoothXZ, cameraSmoothY);
  // 0 means not pinned, so a world height of exactly 0 cannot be pinned. The pin also overwrites
  // the eased height, so after unpinning the camera glides on from there: pinned at 5 with a raw
  // height of 9 and a factor of 0.1, the next frame gives 5.4.
  if (pinnedHeight != 0.0f) {
    m_cameraPoint.y = pinnedHeight;
  }
  if (CRepere* linked = LinkedFrame()) {
    linked->SetPosition(m_cameraPoint, framework::kWorldFrame, true);
  }
  // The aim has its own factors and is worked out only for a camera; for other objects the target
  // point stays as it was.
  if (m_linkedCamera != nullptr) {
    host->TransformPoint(&m_rawTargetPoint, targetOffset.x, targetOffset.y, targetOffset.z);
    SmoothToward(m_targetPoint, m_rawTargetPoint, targetSmoothXZ, targetSmoothY);
    m_linkedCamera->LookAt(m_targetPoint.x, m_targetPoint.y, m_targetPoint.z, framework::kWorldFrame);
  }
  return 1;
}

// Writes the eased point itself, so the next Process continues from this position and not from the
// earlier one.
void CBhvCameraLinked::UpdateCameraPoint() {
  CRepere* host = HostFrame();
  if (host != nullptr && LinkedFrame() != nullptr) {
    host->TransformPoint(&m_cameraPoint, cameraOffset.x, cameraOffset.y, cameraOffset.z);
  }
}

void CBhvCameraLinked::SaveTargetOffset() {
  m_savedTargetOffset = targetOffset;
  m_savedTargetSmoothXZ = targetSmoothXZ;
  m_savedTargetSmoothY = targetSmoothY;
}

void CBhvCameraLinked::RestoreTargetOffset() {
  targetOffset = m_savedTargetOffset;
  targetSmoothXZ = m_savedTargetSmoothXZ;
  targetSmoothY = m_savedTargetSmoothY;
}

// The pinned height is not part of the saved set, which is why RestoreCameraOffset puts it back to
// 0.
void CBhvCameraLinked::SaveCameraOffset() {
  m_savedCameraOffset = cameraOffset;
  m_savedCameraSmoothXZ = cameraSmoothXZ;
  m_savedCameraSmoothY = cameraSmoothY;
}

void CBhvCameraLinked::RestoreCameraOffset() {
  cameraOffset = m_savedCameraOffset;
  cameraSmoothXZ = m_savedCameraSmoothXZ;
  cameraSmoothY = m_savedCameraSmoothY;
  pinnedHeight = 0.0f;
}

int CBhvCameraLinked::SaveState() { return 1; }

// SaveState stores nothing, so this goes back to the values last put into the saved fields,
// whether by the save methods, a copy or a load.
int CBhvCameraLinked::RestoreState() {
  RestoreCameraOffset();
  RestoreTargetOffset();
  return 1;
}

int CBhvCameraLinked::CopyFrom(CBhv* other) {
  if (CBhv::CopyFrom(other) != 0) {
    return 1;
  }
  // A behaviour of another class ends here with success: only the base's part has been copied.
  const auto* source = dynamic_cast<const CBhvCameraLinked*>(other);
  if (source == nullptr) {
    return 0;
  }
  m_linkedId = source->m_linkedId;
  m_linkedObject = source->m_linkedObject;
  cameraSmoothXZ = source->cameraSmoothXZ;
  cameraSmoothY = source->cameraSmoothY;
  targetSmoothXZ = source->targetSmoothXZ;
  targetSmoothY = source->targetSmoothY;
  spareOffsetA = source->spareOffsetA;
  spareOffsetB = source->spareOffsetB;
  // Takes the source's saved offsets, not its current ones, so an offset changed there without
  // being saved is not copied. The factors above come from its current values.
  targetOffset = m_savedTargetOffset = source->m_savedTargetOffset;
  cameraOffset = m_savedCameraOffset = source->m_savedCameraOffset;
  m_linkedCamera = dynamic_cast<CCamera*>(m_linkedObject);
  // The offsets already match at this point; these two calls matter for the smoothing factors,
  // which enter the saved set only here.
  SaveCameraOffset();
  SaveTargetOffset();
  return 0;
}

int CBhvCameraLinked::HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  // The argument is used as a node only for the group-leave message; for other ids the converted
  // pointer is never followed.
  auto* node = reinterpret_cast<CNod*>(a);
  if (id == EMSG_GROUP_LEAVE && node != nullptr && m_linkedObject != nullptr) {
    framework::FrameLink* frame = framework::AsFrame(node);
    const bool carriesLinked = frame != nullptr && frame->GetAttachedObject() == m_linkedObject;
    if (carriesLinked || node == static_cast<CNod*>(m_linkedObject)) {
      // The object is not held by this behaviour, so the pointers must go before it can disappear.
      // The id goes too, or ResolveLink would look the object up again at the next Start or Reset.
      m_linkedObject = nullptr;
      m_linkedCamera = nullptr;
      m_linkedId = 0;
    }
  }
  return CBhv::HandleMessage(id, a, b);
}

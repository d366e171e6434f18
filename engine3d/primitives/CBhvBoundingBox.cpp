// CBhvBoundingBox: the watch list, the per-frame test and the scene messages.
#include "engine3d/primitives/CBhvBoundingBox.h"

#include "engine3d/Engine3dLinks.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/primitives/CPrimitivePoint.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/MessageIds.h"

// Tests the world positions of a list of objects against one box and sends the base class's
// message when one qualifies. Start and Reset call RebuildWatchList, which turns a stored id into
// a held box and refreshes the list; Process then walks that list and asks Fires about the members
// in turn. In category mode the list is a snapshot, so a boat registered later is not tested until
// the next rebuild.
DEFINE_CLASS_RECORD(CBhvBoundingBox, CBhvSenderMsg)

namespace {

constexpr char kDefaultName[] = "BhvBoundingBox";
constexpr std::int32_t kWatchCollection = -1;
constexpr std::uint32_t kBoatClassId = framework::ClassIdOf("CBateau");

// The one point every bounding-box behaviour moves to the object it tests; never destroyed, so
// no behaviour outlives it.
CPrimitivePoint& TestPoint() {
  static CPrimitivePoint* const point = [] {
    auto* made = new CPrimitivePoint();
    made->AddRef();
    return made;
  }();
  return *point;
}

// The box primitive a scene-message argument names: the object itself, or the object attached to
// a frame; null when it is neither.
CPrimitiveBox* BoxNamedBy(CNod* node) {
  if (node == nullptr) {
    return nullptr;
  }
  if (CRepere* frame = CRepere::FromNode(node)) {
    // A frame may carry nothing, so the node is tested for null again after this step.
    node = frame->GetAttachedObject();
  }
  if (node == nullptr || node->IsKindOf(CPrimitiveBox::ClassRecord()->classId) == 0) {
    return nullptr;
  }
  return static_cast<CPrimitiveBox*>(node);
}

bool IsWatchedBoat(CObjQRN* object, std::int32_t category) {
  if (object == nullptr || object->GetCategory() != category || object->IsKindOf(kBoatClassId) == 0) {
    return false;
  }
  const auto* watch = dynamic_cast<const engine3d::BoxWatchLink*>(object);
  // The link is optional: a boat that does not implement it is watched.
  return watch == nullptr || !watch->IsExcludedFromBoxWatch();
}

}  // namespace

CBhvBoundingBox::CBhvBoundingBox() { SetName(kDefaultName); }

CBhvBoundingBox::~CBhvBoundingBox() = default;

void CBhvBoundingBox::SetBox(CPrimitiveBox* box) {
  m_box = NodRef<CPrimitiveBox>::Retain(box);
  // The id follows the box, so passing null also stops ResolveBox from finding the old box again.
  m_boxId = box != nullptr ? box->GetId() : 0;
}

int CBhvBoundingBox::CopyFrom(CBhv* other) {
  if (CBhvSenderMsg::CopyFrom(other) != 0) {
    return 1;
  }
  // Another kind of behaviour is accepted too: the base class's part is copied, and the box, its
  // id and the invert flag here stay as they were.
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    const auto* source = static_cast<const CBhvBoundingBox*>(other);
    m_invert = source->m_invert;
    m_box = NodRef<CPrimitiveBox>::Retain(source->m_box.Get());
    m_boxId = source->m_boxId;
  }
  return 0;
}

bool CBhvBoundingBox::Start() {
  if (!CBhvSenderMsg::Start()) {
    return false;
  }
  RebuildWatchList();
  return true;
}

bool CBhvBoundingBox::Reset() {
  if (!CBhvSenderMsg::Reset()) {
    return false;
  }
  RebuildWatchList();
  return true;
}

void CBhvBoundingBox::ResolveBox() {
  // A held box wins over the id. An id that finds no box is kept, so a later rebuild can try
  // again.
  if (m_box || m_boxId == 0) {
    return;
  }
  CObjQRN* found = CObjQRN::FindById(m_boxId);
  if (found != nullptr && found->IsKindOf(CPrimitiveBox::ClassRecord()->classId) != 0) {
    m_box = NodRef<CPrimitiveBox>::Retain(static_cast<CPrimitiveBox*>(found));
  }
}

void CBhvBoundingBox::RebuildWatchList() {
  ResolveBox();
  // The collection's own membership is data to keep, so it is only resolved. In category mode the
  // list is derived, so it is emptied and filled anew, which drops old entries and avoids
  // duplicates.
  if (m_category == kWatchCollection) {
    m_watched.ResolveMembers();
    return;
  }
  m_watched.RemoveAll();
  for (int i = 0; i < CObjQRN::GetCount(); ++i) {
    CObjQRN* object = CObjQRN::GetByIndex(i);
    if (IsWatchedBoat(object, m_category)) {
      m_watched.AddMember(object);
    }
  }
}

int CBhvBoundingBox::Process() {
  if (!m_box || (IsOnceOnly() && IsSent()) || GetMessageId() == EMSG_NONE) {
    return 1;
  }
  for (int i = 0; i < m_watched.GetMemberCount(); ++i) {
    if (Fires(m_watched.GetMember(i))) {
      CBhvSenderMsg::Process();
      // Stopping at the first hit keeps it to one message per call, however many objects qualify.
      break;
    }
  }
  return 1;
}

bool CBhvBoundingBox::Fires(CObjGDB* member) {
  // The class test is what makes the cast below valid. Members refused here or for lack of a frame
  // do not fire, even when the test is inverted.
  if (member == nullptr || member == m_box.Get() || member->IsKindOf(CObjQRN::ClassRecord()->classId) == 0) {
    return false;
  }
  framework::FrameLink* frame = static_cast<CObjQRN*>(member)->GetFrame();
  if (frame == nullptr) {
    return false;
  }
  framework::CVect3 position;
  frame->GetPosition(&position, framework::kWorldFrame);
  CPrimitivePoint& point = TestPoint();
  // SetPoint also marks the point's bounds clean, so the position just given stands as the one to
  // test.
  point.SetPoint(position);
  const bool inside = m_box->Intersects(&point);
  return m_invert != 0 ? !inside : inside;
}

int CBhvBoundingBox::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // The comparison needs the box still held, so it comes before the release. Clearing the id as
  // well keeps the next rebuild from looking the box up again.
  if (id == EMSG_GROUP_LEAVE && m_box && BoxNamedBy(reinterpret_cast<CNod*>(a1)) == m_box.Get()) {
    m_box.Reset();
    m_boxId = 0;
  }
  return CBhvSenderMsg::HandleMessage(id, a1, a2);
}

// CRepere: the frame tree, the attached object, the graphics list, the messages passed down and
// the frame's activity. Placement, angles and boxes are in CRepere_placement.cpp, the chunks in
// CRepere_chunks.cpp.
#include "engine3d/scene/CRepere.h"

#include <utility>

#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"

// Keeps a tree of frames linked both ways: a parent holds a counted reference on each child, a
// child only a plain pointer back. AddChildFrame and SetParentFrame together move a child from its
// old parent to a new one. Messages sent on the way may change the lists, so entries are searched
// for again and references are held until the links are settled. Messages and activity go to the
// attached object or, without one, to the graphics; the messages passed down then go on to the
// child frames.
DEFINE_CLASS_RECORD(CRepere, CObjBhv)

using framework::CVect3;

namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
constexpr char kExtension[] = ".qrn";

bool IsPassedDown(std::uint32_t id) {
  return id == EMSG_ATTACH || id == EMSG_DETACH || id == EMSG_GROUP_LEAVE || id == EMSG_GROUP_JOIN;
}

// The pointer is converted to CNod first, so a receiver must turn the argument back into a CNod
// pointer before casting down to a frame.
std::intptr_t AsArgument(const CNod* node) { return reinterpret_cast<std::intptr_t>(node); }

}  // namespace

CRepere::CRepere() = default;

CRepere::~CRepere() { CRepere::Clear(); }

framework::FrameReference CRepere::RefTo(const CRepere* frame) {
  return reinterpret_cast<framework::FrameReference>(frame);
}

CRepere* CRepere::FromLink(framework::FrameLink* link) { return dynamic_cast<CRepere*>(link); }

CRepere* CRepere::FromNode(CNod* node) {
  const bool isFrame = node != nullptr && node->IsKindOf(ClassRecord()->classId) != 0;
  return isFrame ? static_cast<CRepere*>(node) : nullptr;
}

int CRepere::Init(const char* name, CRepere* parent) {
  CreateFromName(name);
  if (parent != nullptr) {
    parent->AddChildFrame(this);
    SetParentFrame(parent);
    SetPosition(CVect3(), framework::kParentFrame, true);
  }
  return 0;
}

std::size_t CRepere::FindChild(const CRepere* child) const {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].Get() == child) {
      return i;
    }
  }
  return kNotFound;
}

void CRepere::AddChildFrame(CRepere* child) {
  if (child == nullptr || FindChild(child) != kNotFound) {
    return;
  }
  // The new reference comes before SetParentFrame makes the old parent give up its own; otherwise
  // a child held only there would end in mid-move.
  m_children.push_back(NodRef<CRepere>::Retain(child));
  child->SetParentFrame(this);
  SendMsg(child, EMSG_ATTACH, AsArgument(this), AsArgument(child));
}

NodRef<CRepere> CRepere::RemoveChildFrame(CRepere* child) {
  if (FindChild(child) == kNotFound) {
    return {};
  }
  SendMsg(child, EMSG_DETACH, AsArgument(this), AsArgument(child));
  // The handler may have changed the list.
  const std::size_t at = FindChild(child);
  if (at == kNotFound) {
    return {};
  }
  NodRef<CRepere> held = std::move(m_children[at]);
  m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(at));
  // A child that already names another parent, or none because SetParentFrame cleared it, is left
  // as it is.
  if (child->m_parent == this) {
    child->m_parent = nullptr;
  }
  return held;
}

int CRepere::ReleaseChildFrame(CRepere* child) {
  if (FindChild(child) == kNotFound) {
    return 0;
  }
  // The sub-tree goes first, while this list still keeps the child alive.
  child->RemoveAllChildFrames();
  RemoveChildFrame(child).Reset();
  return 0;
}

void CRepere::RemoveAllChildFrames() {
  ForEachChild([this](CRepere* child) { ReleaseChildFrame(child); });
}

CRepere* CRepere::GetFirstChildFrame() {
  m_childCursor = 0;
  return GetNextChildFrame();
}

CRepere* CRepere::GetNextChildFrame() {
  // The cursor is an index into the live list: with children A, B, C, removing A after it was
  // returned moves B to index 0, and the next call gives C.
  return m_childCursor < m_children.size() ? m_children[m_childCursor++].Get() : nullptr;
}

int CRepere::GetChildFrameCount() const { return static_cast<int>(m_children.size()); }

void CRepere::SetParentFrame(CRepere* parent) {
  NodRef<CRepere> oldLink;
  if (m_parent != nullptr && m_parent != parent) {
    // With m_parent already empty, a call that comes back here during the detach message does not
    // leave the old parent a second time.
    CRepere* old = std::exchange(m_parent, nullptr);
    oldLink = old->RemoveChildFrame(this);
  }
  m_parent = parent;
}

CObjQRN* CRepere::GetAttachedObject() { return m_attached.Get(); }

void CRepere::SetAttachedObject(CObjQRN* object) {
  // On this early return the caller keeps the reference it would have handed over.
  if (object == m_attached.Get()) {
    return;
  }
  // An object that still names this frame forgets it first; its DetachFromFrame comes back here
  // with null, which drops it.
  if (m_attached && m_attached->GetFrame() == static_cast<framework::FrameLink*>(this)) {
    m_attached->DetachFromFrame(this);
  }
  m_attached.Reset();
  // Stored before AttachToFrame is called, so a call back here with the same object ends at the
  // first test.
  m_attached = NodRef<CObjQRN>::TakeOver(object);
  if (object != nullptr && object->GetFrame() != static_cast<framework::FrameLink*>(this)) {
    object->AttachToFrame(this);
  }
}

std::size_t CRepere::FindGraphic(const CNod* graphic) const {
  for (std::size_t i = 0; i < m_graphics.size(); ++i) {
    if (m_graphics[i].Get() == graphic) {
      return i;
    }
  }
  return kNotFound;
}

void CRepere::AddGraphic(CNod* graphic) {
  framework::GraphicLink* link = framework::AsGraphic(graphic);
  if (link == nullptr || FindGraphic(graphic) != kNotFound) {
    return;
  }
  m_graphics.push_back(NodRef<CNod>::Retain(graphic));
  link->AttachToFrame(this);
  ReleaseBoundingBox();
}

void CRepere::RemoveGraphic(CNod* graphic) {
  const std::size_t at = FindGraphic(graphic);
  if (at == kNotFound) {
    return;
  }
  // Unlisted before it is detached, so a nested removal finds nothing; held keeps the node alive
  // for the call.
  NodRef<CNod> held = std::move(m_graphics[at]);
  m_graphics.erase(m_graphics.begin() + static_cast<std::ptrdiff_t>(at));
  framework::AsGraphic(held.Get())->DetachFromFrame(this);
  ReleaseBoundingBox();
}

CNod* CRepere::GetFirstGraphic() {
  m_graphicsCursor = 0;
  return GetNextGraphic();
}

CNod* CRepere::GetNextGraphic() {
  return m_graphicsCursor < m_graphics.size() ? m_graphics[m_graphicsCursor++].Get() : nullptr;
}

void CRepere::SendToDrawn(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (m_attached) {
    SendMsg(m_attached.Get(), id, a1, a2);
    return;
  }
  ForEachGraphic([&](CNod* node, framework::GraphicLink*) {
    // Graphics need not be CMsg nodes; the test makes the cast valid and skips the others.
    if (node->IsKindOf(CMsg::ClassRecord()->classId) != 0) {
      SendMsg(static_cast<CMsg*>(node), id, a1, a2);
    }
  });
}

int CRepere::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (IsPassedDown(id)) {
    SendToDrawn(id, a1, a2);
    // Children pass the message on in turn with the same arguments, so the EMSG_ATTACH a
    // grandchild gets names the pair that was linked higher up.
    ForEachChild([&](CRepere* child) { SendMsg(child, id, a1, a2); });
  }
  return CObjBhv::HandleMessage(id, a1, a2);
}

int CRepere::GetCategory() const { return m_attached ? m_attached->GetCategory() : 0; }

void CRepere::SetActive(bool active) {
  if (m_attached) {
    m_attached->SetActive(active);
  } else {
    ForEachGraphic([&](CNod* node, framework::GraphicLink* graphic) {
      // A graphic that is no CObjBhv counts as inactive: switching on attaches it each time,
      // switching off leaves it alone.
      const bool graphicActive =
          node->IsKindOf(CObjBhv::ClassRecord()->classId) != 0 && static_cast<CObjBhv*>(node)->IsActive();
      if (graphicActive == active) {
        return;
      }
      if (active) {
        graphic->AttachToFrame(this);
      } else {
        graphic->DetachFromFrame(this);
      }
    });
  }
  CObjBhv::SetActive(active);
}

void CRepere::ActivateBehavioursRecursive() {
  ActivateAllBehaviours();
  if (m_attached) {
    m_attached->ActivateAllBehaviours();
  }
  ForEachChild([](CRepere* child) { child->ActivateBehavioursRecursive(); });
}

std::uint32_t CRepere::GetExtension(std::string& out) {
  out = kExtension;
  return 0;
}

std::uint32_t CRepere::GetDirectory(std::string& out) { return framework::GetCompositeDirectory(out); }

// With a count of 0 no reference is taken on this frame, since dropping it would bring the count
// back to 0 and could end the frame again.
void CRepere::Clear() {
  // Leaving the parent may drop the last reference: this frame stays whole until the end.
  NodRef<CRepere> self = GetRefCount() > 0 ? NodRef<CRepere>::Retain(this) : NodRef<CRepere>();
  RemoveAllChildFrames();
  SetParentFrame(nullptr);
  SetAttachedObject(nullptr);
  ReleaseBoundingBox();
}

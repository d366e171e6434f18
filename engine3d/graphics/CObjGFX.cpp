// CObjGFX: the part list and the operations forwarded to the parts.
#include "engine3d/graphics/CObjGFX.h"

#include <algorithm>

#include "engine3d/graphics/CBoneGFX.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"

// Makes a list of bone parts behave as one object: setters go to each part, yes-or-no questions
// are combined over the parts, and position and rotation are taken from the first. ForEachPart
// serves the forwarding, while GetFirstPart and GetNextPart share one stored cursor for outside
// callers. The part list keeps the parts alive, and each part points back to its owner, so that
// link is cut before a part leaves. Clear empties both lists before the behaviour owner clears
// itself.
DEFINE_CLASS_RECORD(CObjGFX, CObjBhv)

using framework::CVect3;

CObjGFX::CObjGFX() {
  for (std::uint32_t id : {EMSG_POSITION_SET, EMSG_ROTATION_SET, EMSG_SCALE_SET}) Subscribe(id);
}

CObjGFX::~CObjGFX() { CObjGFX::Clear(); }

template <class Visit>
void CObjGFX::ForEachPart(Visit visit) {
  // The cast relies on m_parts holding nothing but CBoneGFX nodes. This walk leaves m_partCursor
  // alone, so it can run inside a GetNextPart loop.
  m_parts.ForEach([&visit](CNod* node) {
    visit(*static_cast<CBoneGFX*>(node));
    return 0;
  });
}

// Copies are appended to the parts already here. The model must be another object: the loop walks
// its list while adding to this one, so with two or more parts it would keep meeting its own
// copies.
int CObjGFX::BuildFromModel(CObjGFX& model) {
  for (CBoneGFX* source = model.GetFirstPart(); source != nullptr; source = model.GetNextPart()) {
    const NodRef<CBoneGFX> part = NodRef<CBoneGFX>::Adopt(new CBoneGFX());
    part->CopyTransform(*source);
    AddPart(part.Get());
  }
  return 0;
}

NodPosition CObjGFX::AddPart(CBoneGFX* part) {
  const NodPosition listed = m_parts.Find(part);
  // A part already listed is not added twice and its owner is left as it is; null gives
  // kNoPosition.
  if (listed != kNoPosition || part == nullptr) return listed;
  NodPosition position = kNoPosition;
  m_parts.AddTail(part, &position);
  part->SetOwner(this);
  return position;
}

int CObjGFX::RemovePart(CBoneGFX* part) {
  if (part == nullptr || m_parts.Find(part) == kNoPosition) return -1;
  // Done before Remove, which may release the last reference. The owner is compared because adding
  // the part to another object makes that one the owner, and its link must stay.
  if (part->GetOwner() == this) part->ForgetOwner();
  return m_parts.Remove(part);
}

CBoneGFX* CObjGFX::GetFirstPart() {
  m_partCursor = m_parts.GetHeadPosition();
  return GetNextPart();
}

CBoneGFX* CObjGFX::GetNextPart() {
  // The cursor already points at the part to return next, not at the one returned last. Only one
  // walk per object can be under way, since GetFirstPart and GetPartAt both restart it.
  if (m_partCursor == kNoPosition) return nullptr;
  return static_cast<CBoneGFX*>(m_parts.GetNext(m_partCursor));
}

// Counts from 0: n = 2 gives the third part, n at or past the count gives null, and a negative n
// gives the first part.
CBoneGFX* CObjGFX::GetPartAt(int n) {
  CBoneGFX* part = GetFirstPart();
  for (int i = 0; i < n && part != nullptr; ++i) part = GetNextPart();
  return part;
}

void CObjGFX::RemoveAllParts() {
  ForEachPart([this](CBoneGFX& part) {
    if (part.GetOwner() == this) part.ForgetOwner();
  });
  m_parts.RemoveAll();
  m_partCursor = kNoPosition;
}

void CObjGFX::SetPartTexture(CTexRAM* texture) {
  ForEachPart([texture](CBoneGFX& part) { part.SetTexture(texture); });
}

void CObjGFX::AddLinked(CNod* object) { m_linked.AddTail(object); }

void CObjGFX::RemoveLinked(CNod* object) {
  const NodPosition at = m_linked.Find(object);
  if (at == kNoPosition) return;
  // Moves a running walk past the entry about to go, so that GetNextLinked does not continue from
  // a removed position. Only one entry is removed, so an object listed twice stays listed once.
  if (at == m_linkedCursor) m_linked.GetNext(m_linkedCursor);
  m_linked.RemoveAt(at);
}

CNod* CObjGFX::GetFirstLinked() {
  m_linkedCursor = m_linked.GetHeadPosition();
  return GetNextLinked();
}

CNod* CObjGFX::GetNextLinked() { return m_linkedCursor == kNoPosition ? nullptr : m_linked.GetNext(m_linkedCursor); }

bool CObjGFX::GetBoundingBox(CVect3* min, CVect3* max, int) {
  // The box starts inside out so the first real box replaces it: a part from -1 to 2 gives
  // min(100000, -1) = -1 and max(-100000, 2) = 2. This expects coordinates within kEmptyBox of the
  // origin.
  min->SetAll(kEmptyBox);
  max->SetAll(-kEmptyBox);
  bool found = false;
  ForEachPart([&](CBoneGFX& part) {
    CVect3 lo;
    CVect3 hi;
    if (!part.GetBoundingBox(&lo, &hi)) return;
    min->Set(std::min(min->x, lo.x), std::min(min->y, lo.y), std::min(min->z, lo.z));
    max->Set(std::max(max->x, hi.x), std::max(max->y, hi.y), std::max(max->z, hi.z));
    found = true;
  });
  return found;
}

void CObjGFX::Translate(const CVect3& d) {
  // Each part moves from its own position, so the distances between parts stay the same;
  // SetRotation instead gives all parts equal angles.
  ForEachPart([&d](CBoneGFX& part) { part.SetPosition(part.GetPosition() + d); });
}

CVect3 CObjGFX::GetPosition() {
  const CBoneGFX* first = static_cast<CBoneGFX*>(m_parts.GetHead());
  return first != nullptr ? first->GetPosition() : CVect3();
}

CVect3 CObjGFX::GetRotation() {
  const CBoneGFX* first = static_cast<CBoneGFX*>(m_parts.GetHead());
  return first != nullptr ? first->GetRotation() : CVect3();
}

void CObjGFX::SetRotation(float a, float b, float c) {
  ForEachPart([=](CBoneGFX& part) { part.SetRotation(a, b, c); });
}

bool CObjGFX::Draw() {
  bool drew = false;
  // Draw stands before drew in the condition so that it is called on every part; the other way
  // round, parts after the first success would not be drawn.
  ForEachPart([&drew](CBoneGFX& part) { drew = part.Draw() || drew; });
  return drew;
}

bool CObjGFX::DrawNodes() {
  bool drew = false;
  ForEachPart([&drew](CBoneGFX& part) { drew = part.DrawNode() || drew; });
  return drew;
}

bool CObjGFX::IsVisible() {
  bool visible = false;
  // Here the flag comes first, so parts after the first visible one are no longer asked.
  ForEachPart([&visible](CBoneGFX& part) { visible = visible || part.IsVisible(); });
  return visible;
}

bool CObjGFX::HasVisiblePart() {
  bool visible = false;
  ForEachPart([&visible](CBoneGFX& part) { visible = visible || part.GetVisibleFlag(); });
  return visible;
}

bool CObjGFX::HasVisiblePriorityPart() {
  bool visible = false;
  ForEachPart([&visible](CBoneGFX& part) { visible = visible || (part.GetVisibleFlag() && part.GetPriority() != 0); });
  return visible;
}

void CObjGFX::AttachToFrame(framework::FrameLink* frame) {
  ForEachPart([frame](CBoneGFX& part) { part.AttachToFrame(frame); });
}

void CObjGFX::DetachFromFrame(framework::FrameLink* frame) {
  ForEachPart([frame](CBoneGFX& part) { part.DetachFromFrame(frame); });
}

void CObjGFX::SetScale(const CVect3& scale) {
  ForEachPart([&scale](CBoneGFX& part) { part.SetScale(scale); });
  // Kept even without parts; GetScale answers from this copy and does not ask the parts.
  m_scale = scale;
}

void CObjGFX::GetScale(CVect3* out) { *out = m_scale; }

void CObjGFX::SetQuality(int level) {
  ForEachPart([level](CBoneGFX& part) { part.SetQuality(level); });
}

void CObjGFX::SetVisible(bool visible, int mode) {
  ForEachPart([=](CBoneGFX& part) { part.SetVisible(visible ? 1 : 0, mode); });
}

void CObjGFX::ReleaseParts() {
  RemoveAllParts();
  // RemoveAllParts leaves the linked list alone, so it is emptied here and its cursor reset, which
  // ends any walk in progress.
  m_linked.RemoveAll();
  m_linkedCursor = kNoPosition;
}

void CObjGFX::Clear() {
  ReleaseParts();
  CObjBhv::Clear();
}

// The name and kind are copies, so the lookup, which gets the address of kind, cannot change the
// caller's values.
bool CObjGFX::FindDataFilePath(std::string name, int kind, std::string& path, std::string* extension) {
  framework::DataFileLink* files = framework::GetDataFiles();
  return files != nullptr && files->FindResource(name, &kind, path, extension);
}

std::uint32_t CObjGFX::FindDataFile(const std::string& name, std::string* folder, std::string* extension) {
  std::string path;
  std::string found;
  if (!FindDataFilePath(name, 0, path, &found)) return framework::kErrNoCategoryFolder;
  // Keeps the slash: "a/b.x" gives "a/". Without a slash, npos + 1 wraps to 0 and the folder is
  // empty.
  if (folder != nullptr) *folder = path.substr(0, path.find_last_of('/') + 1);
  if (extension != nullptr) *extension = found;
  return 0;
}

std::uint32_t CObjGFX::GetDirectory(std::string& out) { return FindDataFile(GetName(), &out, nullptr); }

std::uint32_t CObjGFX::GetExtension(std::string& out) { return FindDataFile(GetName(), nullptr, &out); }

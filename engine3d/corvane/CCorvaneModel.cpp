// CCorvaneModel: object references, ids and table, follow links, and the render pass (update,
// world poses, draw) with its progressive build.
#include "engine3d/corvane/CCorvaneModel.h"

#include <unordered_map>
#include <unordered_set>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CorvaneDrawBudget.h"

namespace {

// Concerns the object alone: UpdateTree and DrawTree pass over it but still visit its children.
bool Skipped(const CCorvaneObject* object) {
  return (object->flags & (CCorvaneObject::kDisabled | CCorvaneObject::kSkipped)) != 0;
}

// Visits the sub-tree from `from` parents first, children in list order, without recursion, so a
// deep hierarchy from a file cannot exhaust the stack.
template <class Visit>
void WalkSubtree(CCorvaneObject* from, Visit visit) {
  // For A with children B and C, and D below B, the order is A, B, D, C: from D the walk climbs to
  // B, which has a sibling, and from C it climbs to A and ends. Siblings of `from` are not
  // visited. The links are read after visit returns, so visit must not delete or move the object.
  CCorvaneObject* object = from;
  if (!object) return;
  visit(object);
  for (;;) {
    if (CCorvaneObject* child = object->FirstChild()) {
      object = child;
    } else {
      while (object != from && !object->NextSibling()) object = object->parent;
      if (object == from) return;
      object = object->NextSibling();
    }
    visit(object);
  }
}

}  // namespace

CCorvanePrimitiveObject::CCorvanePrimitiveObject(CCorvaneCore* c) : CCorvaneObject(c) {
  desc.rowCount = 3;
  desc.pointCount = 3;
  desc.radiusFactor = 1.0f;
  desc.red = desc.green = desc.blue = 255.0f;
  desc.size = 100.0f;
}

CCorvaneModel::CCorvaneModel(CCorvaneCore* c, int kind) : core(c), primitiveKind(kind) {
  // NewObject reads primitiveKind, which is already set by the initialiser list. The root is the
  // first reference, so it also comes first in the object table.
  root = NewObject();
  root->id = 0;
  AddReference(root);
}

CCorvaneModel::~CCorvaneModel() {
  // The model owns its objects through this list, not through the tree, so each object must be
  // referenced exactly once. The core is not owned.
  while (CCorvaneNode* n = references.RemoveHead()) {
    auto* ref = static_cast<CCorvaneObjectRef*>(n);
    delete ref->object;
    delete ref;
  }
}

CCorvaneObject* CCorvaneModel::NewObject() const {
  return primitiveKind ? new CCorvanePrimitiveObject(core) : new CCorvaneObject(core);
}

void CCorvaneModel::AddReference(CCorvaneObject* object) { references.AddTail(new CCorvaneObjectRef(object)); }

CCorvaneObjectRef* CCorvaneModel::FirstReference() const { return static_cast<CCorvaneObjectRef*>(references.Head()); }

CCorvaneObject* CCorvaneModel::FindRef(int id) const {
  // A linear search in insertion order, so the first of several equal ids wins.
  for (CCorvaneNode* n = references.Head(); n; n = n->Next()) {
    CCorvaneObject* object = static_cast<CCorvaneObjectRef*>(n)->object;
    if (object && object->id == id) return object;
  }
  return nullptr;
}

CCorvaneObject* CCorvaneModel::CreateChild(int parentId, int id) {
  CCorvaneObject* parent = FindRef(parentId);
  if (!parent || FindRef(id)) return nullptr;
  return CreateChildOf(parent, id);
}

// Checks nothing: the caller must pass a parent of this model and an unused id, which CreateChild
// verifies first.
CCorvaneObject* CCorvaneModel::CreateChildOf(CCorvaneObject* parent, int id) {
  CCorvaneObject* object = NewObject();
  object->id = id;
  AddReference(object);
  parent->AddChild(object);
  return object;
}

void CCorvaneModel::LinkFollowers() {
  std::unordered_map<int, CCorvaneObject*> byId;  // the first object of each id, as FindRef finds
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    r->object->follower = nullptr;
    byId.emplace(r->object->id, r->object);
  }
  const auto resolve = [&byId](const CCorvaneObject& object) -> CCorvaneObject* {
    if (!(object.flags & CCorvaneObject::kFollows)) return nullptr;
    // followedId is stored one higher than the id it names, leaving 0 free to mean the parent: 1
    // names the root, 5 names id 4.
    if (object.followedId == 0) return object.parent;
    const auto found = byId.find(object.followedId - 1);
    return found != byId.end() ? found->second : nullptr;
  };
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    CCorvaneObject* object = r->object;
    CCorvaneObject* target = resolve(*object);
    if (target == object) target = nullptr;
    // A target has one follower: the first object in model order that names it keeps it, and a
    // later one stops following, as Follow would have made it.
    if (target && target->follower) {
      object->flags &= ~CCorvaneObject::kFollows;
      target = nullptr;
    }
    object->followed = target;
    if (target) target->follower = object;
  }
  // A separate pass, because an object may follow one that comes later in the list; by now every
  // followed and follower link is final.
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    r->object->RefreshLinks();
    r->object->MarkEnds();
  }
}

// Gives each follow chain the detailU of its leading object. A disabled object breaks the chain:
// it keeps its own value, and its follower starts a new chain. Relies on the links set by
// LinkFollowers.
void CCorvaneModel::ShareDetailAlongFollowChains() {
  const auto sharesWithTarget = [](const CCorvaneObject* o) {
    return o->followed && !o->IsDisabled() && !o->followed->IsDisabled();
  };
  std::unordered_set<const CCorvaneObject*> done;
  const auto spread = [&](CCorvaneObject* from, float u) {
    // The insert into done both writes each object once and stops the walk when a ring closes.
    for (CCorvaneObject* o = from; o && done.insert(o).second;
         o = o->follower && sharesWithTarget(o->follower) ? o->follower : nullptr) {
      o->detailU = u;
    }
  };
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    if (!sharesWithTarget(r->object)) spread(r->object, r->object->detailU);
  }
  // Every object left over lies on a ring of links.
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    // followed cannot be null here, since objects without a target were handled by the first loop.
    // If A follows B, B follows C and C follows A, starting at A gives all three the detailU of B.
    if (!done.count(r->object)) spread(r->object, r->object->followed->detailU);
  }
}

int CCorvaneModel::BuildObjectTable() {
  objectTable.clear();
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    objectTable.push_back(r->object);
  }
  objectCount = static_cast<int32_t>(objectTable.size());
  std::unordered_map<const CCorvaneObject*, int32_t> index;
  // The whole index is built before any lookup, as a parent may stand later in the list than its
  // child.
  for (size_t i = 0; i < objectTable.size(); ++i) index[objectTable[i]] = static_cast<int32_t>(i);
  int result = 0;
  for (CCorvaneObject* object : objectTable) {
    object->parentIndex = -1;
    if (!object->parent) continue;
    const auto found = index.find(object->parent);
    if (found != index.end()) object->parentIndex = found->second;
    // The loop carries on, so the other objects still get their indices; the bad one keeps -1, as
    // an object without a parent does.
    if (object->parentIndex < 0) result = kBadAttachment;
  }
  return result;
}

void CCorvaneModel::SetContextMode(int mode) { core->Context().transformMode = mode; }

bool CCorvaneModel::AnyDirty() const {
  for (CCorvaneObjectRef* r = FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    if (r->object->dirty == 1) return true;
  }
  return false;
}

int CCorvaneModel::Render(uint32_t renderFlags) { return RenderPass(renderFlags, root, true); }

int CCorvaneModel::RenderFrom(uint32_t renderFlags, CCorvaneObject* from) {
  return RenderPass(renderFlags, from, false);
}

int CCorvaneModel::RenderPass(uint32_t renderFlags, CCorvaneObject* from, bool progressive) {
  reuseVertices = (renderFlags & kRenderReuseVertices) ? 1 : 0;
  // Decided before the pose and spring steps, which run even when there is nothing to draw.
  const bool work = (renderFlags & kRenderForce) || AnyDirty();
  CCorvaneContext& context = core->Context();
  if (rebuildPending) {
    rebuildPending = 0;
    context.geometryRebuilt = 1;
  }
  CCorvaneDeformStage& stage = core->DeformStage();
  if (renderFlags & kRenderPoses) stage.UpdatePoses(*this);
  if ((renderFlags & kRenderSprings) && (flags & kSprings)) stage.SpringObjects(*this);
  if (work) {
    // Objects drawn for the first time get their buffers in this pass: a model (a crafted file)
    // asking for more than the budget is drawn at the detail that fits.
    corvane_budget::FitFirstDraw(*this, corvane_budget::kFirstDrawBytes);
    context.BeginView(this);
    // Comes before the update, so a newly attached item can be updated, posed and drawn in this
    // same pass.
    if (progressive && (flags & kProgressiveBuild)) BuildNextItem();
    if (!(renderFlags & kRenderSkipUpdate)) UpdateTree(from);
    // Covers the whole model even when only a sub-tree is drawn, because a world pose depends on
    // all the ancestors. It must follow the update and precede the drawing.
    CCorvaneMath::UpdateWorldPoses(*this);
    DrawTree(from);
  }
  context.geometryRebuilt = 0;
  return 0;
}

int CCorvaneModel::UpdateFrom(CCorvaneObject* from) {
  UpdateTree(from);
  CCorvaneMath::UpdateWorldPoses(*this);
  return 0;
}

void CCorvaneModel::UpdateTree(CCorvaneObject* object) {
  WalkSubtree(object, [this](CCorvaneObject* o) {
    if (!Skipped(o)) UpdateObject(o);
  });
}

void CCorvaneModel::DrawTree(CCorvaneObject* object) {
  WalkSubtree(object, [this](CCorvaneObject* o) {
    if (!Skipped(o)) DrawObject(o);
  });
}

void CCorvaneModel::UpdateObject(CCorvaneObject* object) { object->Update(); }

void CCorvaneModel::DrawObject(CCorvaneObject* object) {
  CCorvaneContext& context = core->Context();
  context.currentObject = object;
  context.RenderObject(object, reuseVertices ? 0 : 1);
  // Skipped objects and those outside a RenderFrom sub-tree do not get here, so their dirty flag
  // stays set and AnyDirty still reports work.
  object->dirty = 0;
  trianglesDrawn += object->triangleCount;
  verticesDrawn += object->vertexCount;
}

// Builds at most one item per call, with builtCount as the cursor. Items must be ordered parents
// first: one whose parent is not yet in the model fails to attach and is dropped.
bool CCorvaneModel::BuildNextItem() {
  if (builtCount >= static_cast<int32_t>(items.size())) return false;
  const CCorvaneModelItem& item = items[builtCount];
  CCorvanePrimitiveDesc desc;
  desc.type = 3;
  desc.rowCount = 3;
  desc.pointCount = 3;
  desc.reserved[0] = desc.reserved[1] = 1;
  desc.radiusFactor = 0.05f;
  desc.red = desc.green = desc.blue = 255.0f;
  desc.size = item.size;
  CCorvaneModelBuilder builder(core, 0);
  builder.model = this;
  CCorvaneObject* object = builder.CreateObject(&desc);
  if (!object) return false;  // tried again next pass
  object->localPose = item.placement;
  // Only the masked bits are handed on; bit 0x100000 lies outside the mask and is tested
  // separately below.
  if (builder.AttachObject(nullptr, object, item.parentId, item.id, item.flags & 0x50800u) != 0) {
    // An item that cannot be attached (unknown parent, id in use) is dropped, not retried forever.
    delete object;
    ++builtCount;
    return false;
  }
  object->sharedBuffers = 1;
  object->buffersStale = 1;
  object->vertexBuffer = nullptr;
  object->SetLevelOfDetail(0.0f, 0.0f);
  if (item.flags & 0x100000u) object->springAngles.x = 40.0f;
  ++builtCount;
  return true;
}

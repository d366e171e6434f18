// CCorvaneModel: one Corvane scene tree of mesh objects: its object references, ids and table, and
// the render pass (update, world poses, draw) that the engine runs over it every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneList.h"
#include "engine3d/corvane/CCorvaneNode.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"
#include "engine3d/corvane/CorvanePose.h"

class CCorvaneCore;

// The model's reference to one of its objects; the model owns the references and through them
// every object.
class CCorvaneObjectRef : public CCorvaneNode {
 public:
  explicit CCorvaneObjectRef(CCorvaneObject* o) : object(o) {}
  CCorvaneObject* object = nullptr;
};

// A mesh object that carries the description of the primitive it was made from; models of a
// nonzero primitive kind create these.
class CCorvanePrimitiveObject : public CCorvaneObject {
 public:
  explicit CCorvanePrimitiveObject(CCorvaneCore* core);
  CCorvanePrimitiveDesc desc;
};

// One entry of the progressive build: a tube placed under a parent, built one per render pass.
struct CCorvaneModelItem {
  int32_t parentId = 0;
  int32_t id = 0;
  CorvanePose placement;
  float size = 0.0f;
  uint32_t flags = 0;
};

// A loaded or built tree of objects. The reference list, root first then in creation order, is the
// model's object order everywhere (object table, names, files). The engine registers models and
// renders them every frame; the render pass updates every object, computes the world poses, then
// tessellates and draws every object, parents before children. Game thread only; passes of two
// models never interleave (they share the core's render context).
class CCorvaneModel : public CCorvaneNode {
 public:
  // Model flags.
  static constexpr uint32_t kHasNames = 0x1;
  static constexpr uint32_t kSprings = 0x2;
  static constexpr uint32_t kProgressiveBuild = 0x4;
  static constexpr uint32_t kHidden = 0x40000000u;
  // Render flags.
  static constexpr uint32_t kRenderPoses = 0x1;
  static constexpr uint32_t kRenderSprings = 0x2;
  static constexpr uint32_t kRenderForce = 0x4;
  static constexpr uint32_t kRenderReuseVertices = 0x8;
  static constexpr uint32_t kRenderSkipUpdate = 0x80000000u;
  // Result codes.
  static constexpr int kBadAttachment = 0x50001;
  static constexpr int kParentNotFound = 0x40005;
  static constexpr int kIdInUse = 0x40006;

  // A model holding one root object (id 0): a plain object for kind 0, else a primitive object.
  CCorvaneModel(CCorvaneCore* core, int primitiveKind);
  // Deletes every object through its reference.
  ~CCorvaneModel() override;

  CCorvaneObject* Root() const { return root; }
  // The object with this id (first in reference order), or null.
  CCorvaneObject* FindRef(int id) const;
  // A new object under the object parentId with this id; null when the parent is missing or the id
  // is in use.
  CCorvaneObject* CreateChild(int parentId, int id);
  // CreateChild for a caller that has already checked that parent is one of the model's objects
  // and that id is free (a reader that keeps its own index of the objects).
  CCorvaneObject* CreateChildOf(CCorvaneObject* parent, int id);
  // Resolves every following object's followed id (0: its parent), then refreshes every object's
  // link flags and end marks. A target keeps one follower: of several objects naming it, the
  // first in model order follows it and the others stop following (their flag 0x2 is cleared).
  void LinkFollowers();
  // Objects joined by follow links share one detail factor u: every object of a chain takes the u
  // of the object at its head (the one that follows nothing); the objects of a ring take the u
  // that the target of their first object in model order had. Disabled objects share nothing,
  // as SetLevelOfDetail passes them by. Only the factors change; ApplyLevelOfDetail puts them to
  // use. Linear in the number of objects.
  void ShareDetailAlongFollowChains();
  // The object table in reference order with every object's parent index; 0x50001 when a parent
  // is not one of the model's objects.
  int BuildObjectTable();
  // Writes the render context's transform mode (1: objects drawn with their world poses).
  void SetContextMode(int mode);

  // The render pass over the whole model; always 0.
  int Render(uint32_t renderFlags);
  // The same pass over the sub-tree from `from`, without the progressive build; always 0.
  int RenderFrom(uint32_t renderFlags, CCorvaneObject* from);
  // The update half of a forced pass over the sub-tree from `from` (shapes and cloth, then the
  // world poses), for objects shaped every frame but drawn less often: a RenderFrom with
  // kRenderForce | kRenderSkipUpdate draws them as the whole pass would; always 0.
  int UpdateFrom(CCorvaneObject* from);

  // The progressive build: makes the next item's object; false when none was built.
  bool BuildNextItem();

  // Internal to the builder: adds an object reference at the tail.
  void AddReference(CCorvaneObject* object);
  // The first reference, for walking the objects in model order.
  CCorvaneObjectRef* FirstReference() const;

  CCorvaneCore* core = nullptr;
  CCorvaneObject* root = nullptr;
  int32_t objectCount = 0;
  int32_t trianglesDrawn = 0;  // per-pass counters, zeroed by CCorvaneContext::BeginView
  int32_t verticesDrawn = 0;
  std::vector<CCorvaneObject*> objectTable;
  uint32_t flags = 0;
  int32_t reuseVertices = 0;
  int32_t primitiveKind = 0;
  CCorvaneList references;  // CCorvaneObjectRef nodes, owned
  int32_t rebuildPending = 0;
  uint16_t fileVersion = 0xFF04;
  std::vector<CCorvaneModelItem> items;
  int32_t builtCount = 0;

  // The update and draw passes over the sub-tree from object: every object, parents before
  // children, children in child-list order. Objects with flag 0x800 or 0x20000000 are skipped,
  // their children still visited.
  void UpdateTree(CCorvaneObject* object);
  void DrawTree(CCorvaneObject* object);

 protected:
  // One object of each pass (virtual so that a test can watch the order of the passes).
  virtual void UpdateObject(CCorvaneObject* object);
  virtual void DrawObject(CCorvaneObject* object);

 private:
  CCorvaneObject* NewObject() const;
  int RenderPass(uint32_t renderFlags, CCorvaneObject* from, bool progressive);
  bool AnyDirty() const;
};

// CCorvaneModelBuilder: the object factory and the attachment of objects to a model.
#include "engine3d/corvane/CCorvaneModelBuilder.h"

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneResultCodes.h"

// Makes mesh objects from primitive descriptions and hangs them into the tree of one model.
// CreateObject yields a loose object that belongs to the caller; AttachObject enters an object in
// the model's reference list and under its parent, makes its pose relative to that parent, then
// renews world poses, follow links and the object table, in that order. Attaching needs model to
// be set, either by this constructor or by the caller.
CCorvaneModelBuilder::CCorvaneModelBuilder(CCorvaneCore* c, int createModel) : core(c) {
  if (createModel) {
    model = new CCorvaneModel(core, 0);
    model->flags = 0;
  }
}

// The type check runs before the core's primitive builder, which therefore sees just the five
// listed types. Object and rows get their core pointer first, then uniform knots, then the
// refresh.
CCorvaneObject* CCorvaneModelBuilder::CreateObject(CCorvanePrimitiveDesc* desc) {
  if (!desc) return nullptr;
  switch (desc->type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6: break;
    default: return nullptr;
  }
  CCorvaneObject* object = core->PrimitiveBuilder().Build(core, *desc);
  if (!object) return nullptr;
  object->core = core;
  for (CCorvaneNode* n = object->rows.Head(); n; n = n->Next()) {
    static_cast<CCorvaneRow*>(n)->core = core;
  }
  object->UniformObjectKnots();
  object->Refresh();
  return object;
}

int CCorvaneModelBuilder::AttachObject(const char* name, CCorvaneObject* object, int parentId, int id,
                                       uint32_t attachFlags) {
  if (!object || !model) return kCorvaneNullArgument;
  // An object already in a tree (this model's or another's) cannot be attached again.
  if (object->Owner()) return CCorvaneModel::kBadAttachment;
  for (CCorvaneObjectRef* r = model->FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    if (r->object == object) return CCorvaneModel::kBadAttachment;
  }
  if (attachFlags & kAttachNewId) {
    int largest = 0;
    for (CCorvaneObjectRef* r = model->FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
      // The first object's id seeds the maximum, so negative ids work too: ids 0, 7 and 3 give 8,
      // a lone -4 gives -3.
      if (r == model->FirstReference() || r->object->id > largest) largest = r->object->id;
    }
    id = largest + 1;
  }
  object->textureTable = nullptr;
  object->DropLinks();
  object->parent = nullptr;
  object->deformerCount = 0;

  CCorvaneObject* parent = nullptr;
  if (parentId == -1) {
    // Just a lone root can be replaced: children would be left hanging below the deleted object.
    // The reference node is reused, so the count stays 1.
    if (model->references.Count() != 1) return CCorvaneModel::kBadAttachment;
    CCorvaneObjectRef* ref = model->FirstReference();
    delete ref->object;
    ref->object = object;
    model->root = object;
    if (attachFlags & kAttachDisabled) object->flags = CCorvaneObject::kDisabled;
  } else {
    parent = model->FindRef(parentId);
    if (!parent) return CCorvaneModel::kParentNotFound;
    if (model->FindRef(id)) return CCorvaneModel::kIdInUse;
    model->AddReference(object);
    parent->AddChild(object);
    if (attachFlags & kAttachDisabled) object->flags = CCorvaneObject::kDisabled;
    // Added after the disabled flag, whose plain assignment would wipe it out.
    if (attachFlags & kAttachFollows) object->flags |= CCorvaneObject::kFollows;
  }

  if (name) {
    model->flags |= CCorvaneModel::kHasNames;
    object->name = name;
  }
  object->id = id;
  object->core = core;

  // Pose relative to the parent.
  const CorvanePose parentWorld = parent ? CCorvaneMath::ComputeWorldPose(*parent) : CorvanePose{};
  if (attachFlags & kAttachAtParentTip) {
    CorvanePose tip = parentWorld;
    if (parent) tip = CCorvaneMath::TipPose(*parent);
    object->localPose = CCorvaneMath::RelativePose(parentWorld, tip);
  } else if (!(attachFlags & kAttachLocalPose)) {
    // Without kAttachLocalPose the given pose is a world pose. With an unrotated parent at x = 10,
    // an object given at x = 12 ends up with a local x of 2.
    object->localPose = CCorvaneMath::RelativePose(parentWorld, object->localPose);
  }
  // The oscillators of the parent move the object from here.
  object->restPosition = object->localPose.t;
  object->dynamicOffset = {};

  float heading = 0.0f, elevation = 0.0f;
  int angle = 0;
  const int status = CCorvaneMath::QuatToAxisAngles(object->localPose.q, heading, elevation, angle);
  if (status == 1) heading = elevation = 0.0f;
  if (status == 2) heading = 0.0f;
  object->anglesA = {heading, elevation, static_cast<float>(angle)};
  CCorvaneMath::InitObjectRotation(*object);
  CCorvaneMath::UpdateWorldPoses(*model);
  model->LinkFollowers();
  // Tested after LinkFollowers, which ends the following when an earlier object in model order
  // already follows the same target.
  if (object->flags & CCorvaneObject::kFollows) {
    for (CCorvaneObjectRef* r = model->FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
      r->object->ApplyLevelOfDetail();
      r->object->ComputeSeams();  // the rebuilt row spans start without them
    }
  }
  model->BuildObjectTable();
  return kCorvaneOk;
}

// CCorvaneModelBuilder: the Corvane object factory: makes mesh objects from primitive descriptions
// and attaches objects to a model under a parent.
#pragma once

#include <cstdint>

class CCorvaneCore;
class CCorvaneModel;
class CCorvaneObject;
struct CCorvanePrimitiveDesc;

// Works on one model at a time (model, null until set). The builder never owns the model it was
// given; a model it creates itself is handed to the caller through `model`.
class CCorvaneModelBuilder {
 public:
  // Attachment flags.
  static constexpr uint32_t kAttachFollows = 0x10000;
  static constexpr uint32_t kAttachAtParentTip = 0x20000;
  static constexpr uint32_t kAttachLocalPose = 0x40000;
  static constexpr uint32_t kAttachNewId = 0x80000;
  static constexpr uint32_t kAttachDisabled = 0x800;

  // With createModel set, makes a new model of kind 0 on the core with its flags cleared; the
  // caller takes ownership of it.
  CCorvaneModelBuilder(CCorvaneCore* core, int createModel);
  virtual ~CCorvaneModelBuilder() = default;

  // A new object of the description's type (1 flat sheet, 2 sphere, 3 tube, 5 section mesh,
  // 6 profile sheet) with uniform knots, refreshed and owned by the caller; null for other types
  // and for descriptions that the core's primitive builder refuses. The sphere writes its point
  // count back into the description.
  CCorvaneObject* CreateObject(CCorvanePrimitiveDesc* desc);

  // Attaches the object to the model under parentId (-1: replaces the lone root). Returns 0 (the
  // model owns the object), 0x50001 (bad attachment), 0x40005 (parent not found) or 0x40006 (id
  // in use); on an error the caller keeps the object. Flags: 0x800 disabled object, 0x10000
  // follows, 0x20000 placed at the parent's tip, 0x40000 the given pose is local (else world),
  // 0x80000 a fresh id.
  int AttachObject(const char* name, CCorvaneObject* object, int parentId, int id, uint32_t flags);

  CCorvaneCore* core = nullptr;
  CCorvaneModel* model = nullptr;
};

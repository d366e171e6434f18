// MeshObject: test helper: a named game object (of any game-object class) on its own engine-side
// frame whose one graphics object has one drawable part over the mesh of a flat sheet model
// (registered with the game's Corvane engine), as a composite holds it, and registered as game
// objects are, so that it is found by name. For the tests of the 3-D indicators.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"

namespace test_support {

template <class Object = CObjQRN>
class MeshObject {
 public:
  // A sheet of `cells` x `cells` cells ((cells + 1)^2 vertices), `size` units a side, in the plane
  // y = 0; with cells 0 the part's mesh has no vertex at all.
  explicit MeshObject(const std::string& name, int cells = 1, float size = 10.0f) {
    m_object->AddRef();
    m_object->SetName(name);
    m_frame->SetAttachedObject(m_object);
    CObjQRN::Register(m_object);
    if (cells > 0) {
      m_tree = NodRef<CTreeMesh>::Adopt(new CTreeMesh(Sheet(cells, size)));
      m_tree->Refresh();
    }
    CBoneMesh* mesh = m_tree ? m_tree->GetMesh(0) : m_empty.Get();
    m_part->BindToNode(mesh, "Bone 0");
    m_part->SetCaps(CBoneGFX::kCapDrawable);
    m_graphic->AddPart(m_part.Get());
    m_object->AddGraphic(m_graphic.Get());
  }
  ~MeshObject() {
    CObjQRN::Unregister(m_object);
    m_graphic->RemoveAllParts();
    m_frame->SetAttachedObject(nullptr);
  }
  MeshObject(const MeshObject&) = delete;
  MeshObject& operator=(const MeshObject&) = delete;

  Object& Get() { return *m_object; }
  CGMRepere& Frame() { return *m_frame; }
  CBoneGFX& Part() { return *m_part; }
  CBoneMesh& Mesh() { return *m_part->GetMesh(); }
  framework::CVect3 Position() {
    framework::CVect3 at;
    m_frame->GetPosition(&at, framework::kWorldFrame);
    return at;
  }

 private:
  // A flat sheet model registered with the engine; the tree that takes it gives it back.
  static CCorvaneModel* Sheet(int cells, float size) {
    CCorvaneModelBuilder builder(&TheCorvaneEngine().Core(), 1);
    CCorvanePrimitiveDesc desc;
    desc.type = 1;
    desc.rowCount = 3;
    desc.pointCount = 3;
    desc.radiusFactor = 1.0f;
    desc.size = size;
    desc.red = desc.green = desc.blue = 255.0f;
    CCorvaneObject* object = builder.CreateObject(&desc);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(builder.AttachObject("root", object, -1, 0, CCorvaneModelBuilder::kAttachLocalPose), 0);
    const float detail = static_cast<float>(cells - 1) / 126.0f;
    object->SetLevelOfDetail(detail, detail);
    EXPECT_EQ(TheCorvaneEngine().AddModel(builder.model), 0);
    builder.model->SetContextMode(1);
    TheCorvaneEngine().RenderModels(4, builder.model);
    return builder.model;
  }

  NodRef<CGMRepere> m_frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  Object* m_object = new Object();
  NodRef<CTreeMesh> m_tree;
  NodRef<CBoneMesh> m_empty = NodRef<CBoneMesh>::Adopt(new CBoneMesh());
  NodRef<CObjGFX> m_graphic = NodRef<CObjGFX>::Adopt(new CObjGFX());
  NodRef<CBoneGFX> m_part = NodRef<CBoneGFX>::Adopt(new CBoneGFX());
};

}  // namespace test_support

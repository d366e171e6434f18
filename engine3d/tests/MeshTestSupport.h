// MeshTestSupport: test support of the bone-mesh, model and graphics tests: models of flat sheets and tubes built
// from the engine's primitives and registered with the game's Corvane engine, tree meshes over
// them, a current camera on its own frame, lights on frames, and the pipeline run stage by stage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"
#include "engine3d/mesh/BoneMeshShadows.h"
#include "engine3d/mesh/BoneMeshSort.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/scene/CGMAmbientLight.h"
#include "engine3d/scene/CGMDirectionalLight.h"
#include "engine3d/scene/CGMOmniLight.h"
#include "engine3d/scene/CGMSpotLight.h"
#include "engine3d/tests/RenderTestSupport.h"
#include "engine3d/tests/SceneTestSupport.h"
#include "framework/nod/NodRef.h"

namespace mesh_test {

using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

// Primitive types of the builder.
inline constexpr int kFlatSheet = 1;
inline constexpr int kTube = 3;

// A detail factor giving `cells` cells along an open direction (cells = round(f x 126 + 1)).
inline float DetailFor(int cells) { return static_cast<float>(cells - 1) / 126.0f; }

// One primitive object: its description and the detail factors it is tessellated at.
struct Primitive {
  int type = kFlatSheet;
  int rows = 3;
  int points = 3;
  float radiusFactor = 1.0f;
  float size = 10.0f;
  float detailU = 0.0f;
  float detailV = 0.0f;
};

// A flat sheet of size x size in the plane y = 0 (x from size/2 to -size/2, z from size down to
// 0), tessellated into (cells + 1) x (cells + 1) vertices.
inline Primitive Sheet(int cells, float size = 10.0f) {
  return {kFlatSheet, 3, 3, 1.0f, size, DetailFor(cells), DetailFor(cells)};
}

// A model of the primitives (the first one the root, the others below it), registered with the
// game's engine and built the way a model object builds it. The tree mesh that takes it gives it
// back to the engine.
inline CCorvaneModel* BuildModel(const std::vector<Primitive>& parts) {
  CCorvaneModelBuilder builder(&TheCorvaneEngine().Core(), 1);
  int id = 0;
  for (const Primitive& p : parts) {
    CCorvanePrimitiveDesc desc;
    desc.type = p.type;
    desc.rowCount = p.rows;
    desc.pointCount = p.points;
    desc.radiusFactor = p.radiusFactor;
    desc.size = p.size;
    desc.red = desc.green = desc.blue = 255.0f;
    CCorvaneObject* object = builder.CreateObject(&desc);
    EXPECT_NE(object, nullptr);
    const int attached = id == 0 ? builder.AttachObject("root", object, -1, 0, CCorvaneModelBuilder::kAttachLocalPose)
                                 : builder.AttachObject("part", object, 0, id, CCorvaneModelBuilder::kAttachLocalPose);
    EXPECT_EQ(attached, 0);
    object->SetLevelOfDetail(p.detailU, p.detailV);
    ++id;
  }
  EXPECT_EQ(TheCorvaneEngine().AddModel(builder.model), 0);
  builder.model->SetContextMode(1);
  TheCorvaneEngine().RenderModels(4, builder.model);
  return builder.model;
}

// A tree mesh over a new model of the primitives, refreshed.
inline NodRef<CTreeMesh> BuildTree(const std::vector<Primitive>& parts) {
  NodRef<CTreeMesh> tree = NodRef<CTreeMesh>::Adopt(new CTreeMesh(BuildModel(parts)));
  tree->Refresh();
  return tree;
}

// A mesh object made by hand, for grids the primitives cannot make: `columns` x `rows` vertices
// in the plane y = 0 (x = column, z = row, normals +y), the grid's triangles, and room for
// `extraFaces` more. It is disabled, so settings synced to it never re-tessellate it.
class HandMadeGrid {
 public:
  HandMadeGrid(int columns, int rows, int extraFaces = 0) : node(&TheCorvaneEngine().Core()) {
    node.flags = CCorvaneObject::kDisabled;
    node.tessColumns = columns - 1;
    node.tessRows = rows - 1;
    vertices.resize(static_cast<std::size_t>(columns * rows));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        CorvaneVertex& v = vertices[static_cast<std::size_t>(r * columns + c)];
        v.x = static_cast<float>(c);
        v.z = static_cast<float>(r);
        v.ny = 1.0f;
      }
    }
    const int faces = 2 * (columns - 1) * (rows - 1);
    triangles.resize(static_cast<std::size_t>(3 * (faces + extraFaces)));
    node.vertexBuffer = vertices.data();
    node.vertexCount = node.vertexCapacity = columns * rows;
    node.triangleList = triangles.data();
    node.triangleCount = node.triangleCapacity = faces;
    node.BuildTriangles();
  }
  ~HandMadeGrid() {
    node.vertexBuffer = nullptr;
    node.triangleList = nullptr;
  }
  // Adds a face of existing vertices; the room given at construction must hold it.
  void AddFace(int a, int b, int c) {
    int* t = triangles.data() + 3 * node.triangleCount;
    t[0] = a;
    t[1] = b;
    t[2] = c;
    node.triangleCount = node.triangleCapacity = node.triangleCount + 1;
  }

  CCorvaneObject node;
  std::vector<CorvaneVertex> vertices;
  std::vector<std::int32_t> triangles;
};

// An off-screen window and a device over a recording GL, made on first use.
class MeshDevice {
 public:
  CRenderOpenGL& Get() {
    if (!m_device) {
      std::string error;
      m_window = platform::Window::Open("mesh test", 800, 600, &error);
      EXPECT_NE(m_window, nullptr) << error;
      m_device = std::make_unique<CRenderOpenGL>(m_window.get(), ScreenConfig{}, gl);
      m_device->BeginFrame();
      gl.calls.clear();
    }
    return *m_device;
  }
  render_test::RecordingGl gl;

 private:
  std::unique_ptr<platform::Window> m_window;
  std::unique_ptr<CRenderOpenGL> m_device;
};

// The base with the scene's folders and factory, the pipeline's scaling switched on, a current
// engine-side camera on its own frame (fov 1, near 1) and nothing in the sort list or the light
// registry; lights made here are attached to frames of their own.
class MeshFixture : public scene_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    m_transformMode = TheCorvaneEngine().Core().Context().transformMode;
    CBoneMesh::SetPipelineStarted(true);
    cameraFrame = NodRef<CGMRepere>::Adopt(new CGMRepere());
    camera = NodRef<CGMCamera>::Adopt(new CGMCamera());
    camera->SetFov(1.0f);
    camera->SetNear(1.0f);
    camera->AddRef();  // the frame takes this reference over
    camera->AttachToFrame(cameraFrame.Get());
    RegisterCamera(camera.Get());
    SetCurrentCamera(camera.Get());
  }
  void TearDown() override {
    FreeSortArray();
    ResetSortCounts();
    for (const auto& frame : m_lightFrames) frame->SetAttachedObject(nullptr);
    m_lightFrames.clear();
    camera.Reset();
    cameraFrame->SetAttachedObject(nullptr);
    cameraFrame.Reset();
    CBoneMesh::SetPipelineStarted(false);
    // Building a model leaves its transform mode in the game engine's context; later tests
    // expect the context as they would find it.
    TheCorvaneEngine().Core().Context().transformMode = m_transformMode;
    SceneFixture::TearDown();
  }

  // The camera at `eye` looking at `target`.
  void Look(const CVect3& eye, const CVect3& target) {
    camera->SetPosition(eye.x, eye.y, eye.z, framework::kWorldFrame);
    camera->LookAt(target.x, target.y, target.z, framework::kWorldFrame);
    camera->BuildViewProjection();
  }
  const CMat4& View() const { return camera->GetViewProjection(); }
  CVect3 Eye() {
    CVect3 eye;
    camera->GetPosition(&eye, framework::kWorldFrame);
    return eye;
  }

  // A registered light of kind T with the colour, on a frame at `position` whose direction is
  // `direction`.
  template <class T>
  T* AddLight(const CVect4& colour, const CVect3& position, const CVect3& direction = CVect3(0, 0, 1)) {
    auto frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
    frame->SetPosition(position, framework::kWorldFrame, false);
    const CVect3 up = std::abs(direction.y) > 0.9f ? CVect3(1, 0, 0) : CVect3(0, 1, 0);
    frame->SetAxes(direction, up, framework::kWorldFrame, false);
    auto* light = new T();
    light->SetColour(colour.x, colour.y, colour.z, colour.w);
    light->AddRef();  // the frame takes this reference over
    light->AttachToFrame(frame.Get());
    CLight::Register(light);
    m_lightFrames.push_back(std::move(frame));
    return light;
  }

  // The stages up to (and with) the one named last, as the tree mesh runs them; false at the
  // first stage that ends the mesh's turn.
  bool RunThrough(CBoneMesh& mesh, int stages) {
    const std::function<bool()> steps[] = {
        [&] { return mesh.BoxVisibility(View()); }, [&] { return mesh.BackFaceCulling(Eye()); },
        [&] { return mesh.ProjPts(View()); },       [&] { return mesh.ClipTestFaces(); },
        [&] { return mesh.LightAmbiant(); },        [&] { return mesh.Lighting(); },
        [&] { return mesh.Shadows(View()); },       [&] { return mesh.LightPostShadow(); },
        [&] { return mesh.ClipFaces(); },           [&] { return mesh.Perspective(*camera); }};
    for (int i = 0; i < stages; ++i) {
      if (!steps[i]()) return false;
    }
    return true;
  }
  static constexpr int kAllStages = 10;
  static constexpr int kThroughProjection = 3;
  static constexpr int kThroughClipTest = 4;
  static constexpr int kThroughPostShadow = 8;
  static constexpr int kThroughClipping = 9;

  // Frame matrices and shadow-space centres of every mesh for this frame.
  static void PrepareFrame() { ProjectMeshCentresToShadow(); }

  NodRef<CGMRepere> cameraFrame;
  NodRef<CGMCamera> camera;

 private:
  std::vector<NodRef<CGMRepere>> m_lightFrames;
  int32_t m_transformMode = 0;
};

}  // namespace mesh_test

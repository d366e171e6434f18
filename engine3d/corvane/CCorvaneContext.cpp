// CCorvaneContext: defaults, the shared arrays, and the per-model and per-object steps of a render
// pass (the tessellation steps live with the tessellation code).
#include "engine3d/corvane/CCorvaneContext.h"

#include <new>

#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneObject.h"

namespace {

// Sets up the state that row blending and tessellation read: BeginView opens a pass, then
// RenderObject readies one object at a time. The shared block outlives passes, until it is
// released or the context is destroyed.
constexpr std::align_val_t kArrayAlignment{16};

}  // namespace

CCorvaneContext::CCorvaneContext() = default;

CCorvaneContext::~CCorvaneContext() { ReleaseSharedArrays(); }

void CCorvaneContext::AllocateSharedArrays() {
  if (m_sharedArrays) return;
  m_sharedArrays = static_cast<std::byte*>(::operator new(kSharedArraysBytes, kArrayAlignment));
  sharedVertices = m_sharedArrays;
  sharedIndices = m_sharedArrays + kSharedVerticesBytes;
  // Starts at byte 2117664 + 1588256 = 3705920, a multiple of 16 like the index offset, so each
  // area keeps the block's alignment.
  sharedRows = m_sharedArrays + kSharedVerticesBytes + kSharedIndicesBytes;
}

void CCorvaneContext::ReleaseSharedArrays() {
  if (!m_sharedArrays) return;
  ::operator delete(m_sharedArrays, kArrayAlignment);
  m_sharedArrays = nullptr;
  sharedVertices = nullptr;
  sharedIndices = nullptr;
  sharedRows = nullptr;
}

void CCorvaneContext::BeginView(CCorvaneModel* model) {
  if (model) {
    model->trianglesDrawn = 0;
    model->verticesDrawn = 0;
  }
  currentModel = model;
  ResetObjectMatrix();
}

void CCorvaneContext::RenderObject(CCorvaneObject* object, int tessellate) {
  if (!object) return;
  currentObject = object;
  object->localRotation = QuatToRotation3(object->localPose.q);
  // A disabled object gets no arrays; a null vertexBuffer marks first use.
  if (!object->vertexBuffer && !object->IsDisabled()) {
    object->AllocateBuffers();
    object->BuildTriangles();
  }
  // Must precede the row pass, because BlendRow builds world positions from objectMatrix.
  SetObjectMatrix(object);
  if (object->IsDisabled()) return;
  columnsPlusOne = object->tessColumns + 1;
  if (tessellate) {
    object->RunRowPass();
    // Reads the rows' sample buffers, so it follows the row pass.
    TessellateObject(object);
  }
}

void CCorvaneContext::SetObjectMatrix(CCorvaneObject* object) {
  if (transformMode == kTransformWorldPose && object) {
    MatrixFromPose3x4(object->worldPose, objectMatrix);
  } else {
    ResetObjectMatrix();
  }
}

void CCorvaneContext::ResetObjectMatrix() {
  SetRotationIdentity(objectMatrix);
  // Elements 3, 7 and 11 hold the translation; leftovers would shift every blended point.
  objectMatrix.m[3] = objectMatrix.m[7] = objectMatrix.m[11] = 0.0f;
}

// CCorvaneContext: the per-engine render state of the Corvane pipeline (current model and object,
// object matrix, blend rotations) and the large shared arrays that mesh objects may borrow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CorvaneMatrix.h"
#include "engine3d/corvane/CorvaneQuat.h"

class CCorvaneModel;
class CCorvaneObject;
class CCorvaneRow;
class CCorvanePoint;

// Exactly one exists, inside the engine's core. Every stage reads and writes it while a model is
// drawn, so model passes must not interleave; everything runs on the game thread. Corvane only
// positions, deforms and tessellates: the bone meshes that own the objects cull, light, clip and
// project the vertices, so there is no such stage here.
//
// currentModel, currentObject, objectMatrix, the blend rotations and flag bits 0-1 are per-pass
// state, valid from BeginView to the end of that model's pass. transformMode keeps the last value a
// model set.
class CCorvaneContext : public CCorvaneMath {
 public:
  static constexpr int kTransformWorldPose = 1;  // SetObjectMatrix uses the object's world pose
  static constexpr int kTransformIdentity = 2;   // SetObjectMatrix uses the identity

  static constexpr std::size_t kSharedArraysBytes = 5811256;
  static constexpr std::size_t kSharedVertexCapacity = 66177;  // 32-byte vertices
  static constexpr std::size_t kSharedVerticesBytes = 2117664;
  static constexpr std::size_t kSharedIndicesBytes = 1588256;  // six int32 indices per grid cell
  static constexpr std::size_t kSharedRowsBytes = 2105320;

  CCorvaneContext();
  ~CCorvaneContext() override;

  // Allocates the shared arrays (16-byte aligned areas) unless they exist already.
  void AllocateSharedArrays();
  // Frees the shared arrays and clears the three area pointers; nothing when there are none.
  // Objects that borrowed them must not use their old pointers afterwards.
  void ReleaseSharedArrays();

  // Starts a model's render pass: zeroes the model's per-pass counters, makes it current and
  // resets the object matrix to the identity.
  void BeginView(CCorvaneModel* model);
  // Prepares one visible object (local rotation, arrays on first use, object matrix) and, when
  // tessellate is nonzero and the object is not disabled, runs its row pass and tessellation.
  // With tessellate 0 the object's vertices stay as the previous pass left them.
  void RenderObject(CCorvaneObject* object, int tessellate);
  // objectMatrix = the object's world pose in transform mode 1, the identity otherwise.
  void SetObjectMatrix(CCorvaneObject* object);

  // Tessellation and row blending (implemented with the tessellation code).
  void TessellateRow(CCorvaneRow* row, CCorvaneObject* object);
  void TessellateObject(CCorvaneObject* object);
  void PrepareRowBlend(CCorvaneObject* object);
  void BlendRow(CCorvaneRow* row);
  void JoinLinkedObjects(CCorvaneObject* object);

  bool HasSharedArrays() const { return m_sharedArrays != nullptr; }

  int32_t transformMode = kTransformIdentity;
  CCorvaneModel* currentModel = nullptr;
  CCorvaneObject* currentObject = nullptr;
  CorvaneMatrix objectMatrix;          // world matrix of the current object
  CCorvanePoint* rowPoints = nullptr;  // the row being blended
  uint32_t rowPointCount = 0;
  int32_t columnsPlusOne = 0;
  CorvaneQuat blendPrev;
  CorvaneQuat blendNext;
  uint32_t flags = 0;  // bit 0, bit 1: the current object's two blend flags
  // Raised by a model's render pass for its duration when the model asked for a rebuild.
  int32_t geometryRebuilt = 0;
  // The three areas of the shared arrays, null while they are not allocated.
  void* sharedVertices = nullptr;
  void* sharedIndices = nullptr;
  void* sharedRows = nullptr;

 private:
  // Rotation identity, translation zero; the fourth row is left alone.
  void ResetObjectMatrix();

  std::byte* m_sharedArrays = nullptr;
};

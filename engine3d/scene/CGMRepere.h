// CGMRepere: the engine-side frame of reference the object factory makes for every frame: its
// world position, position in the parent's coordinates, world axes and matrices, and the rigid
// dragging of its child frames when it moves or turns.
#pragma once

#include "engine3d/scene/CRepere.h"
#include "framework/math/CMat4.h"

// Keeps the frame's world position, its position relative to the parent as last set, its world
// direction (+Z) and up (+Y) axes, and from them the frame-to-world matrix (columns X = up x
// direction, Y, Z and the position), recomputed after every change, and its inverse, computed
// from it on first use after a change (a boat's frame and its sub-tree move every frame, and
// most of their inverses are never asked for), so queries never see stale matrices. Direction and up are not forced to be orthogonal. Moving or
// turning a frame moves or turns its whole sub-tree rigidly (child frames that are not
// engine-side frames, and theirs, are left where they are).
class CGMRepere : public CRepere {
 public:
  // At the world origin looking along +Z with +Y up.
  CGMRepere();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void GetPositionXZ(float* x, float* z) override;
  // World position, or the position in the coordinates of the frame named.
  void GetPosition(framework::CVect3* out, framework::FrameReference reference) override;
  // World axes, or the axes turned into the coordinates of the frame named.
  void GetAxes(framework::CVect3* direction, framework::CVect3* up, framework::FrameReference reference) override;
  // The base's message first (EMSG_POSITION_SET precedes the change). The position is given in
  // the coordinates of the frame named; the position relative to the parent is kept whatever frame
  // was named. The sub-tree moves by the same amount.
  void SetPosition(const framework::CVect3& position, framework::FrameReference reference, bool notify) override;
  // Normalises both axes (a zero vector stays zero), turns them from the coordinates of the frame
  // named into the world's, and turns the sub-tree with the frame. No message.
  void SetAxes(framework::CVect3 direction, framework::CVect3 up, framework::FrameReference reference,
               bool notify) override;
  // Frame to world, and world to frame.
  void TransformPoint(framework::CVect3* out, float x, float y, float z) override;
  void InverseTransformPoint(framework::CVect3* out, float x, float y, float z) override;

  // Origin, +Z, +Y, and the matrices from them.
  void SetDefaults();
  const framework::CMat4& GetLocalMatrix() const { return m_local; }
  const framework::CMat4& GetInverseMatrix() const;

 private:
  // The engine-side frame a frame argument names, or null for world coordinates (also for the
  // parent of a root frame).
  CGMRepere* Resolve(framework::FrameReference reference);
  CGMRepere* Parent();
  void UpdateMatrices();
  void PropagateTranslation(const framework::CVect3& delta);
  void PropagateRotation(const framework::CMat4& oldInverse, const framework::CMat4& newLocal);
  // Calls visit(child) for each engine-side child frame.
  template <class Visit>
  void ForEachEngineChild(Visit visit);

  framework::CVect3 m_position;
  framework::CVect3 m_relPosition;
  framework::CVect3 m_direction{0.0f, 0.0f, 1.0f};
  framework::CVect3 m_up{0.0f, 1.0f, 0.0f};
  framework::CMat4 m_local;
  // The inverse of m_local once m_inverseStale is cleared.
  mutable framework::CMat4 m_inverse;
  mutable bool m_inverseStale = true;
};

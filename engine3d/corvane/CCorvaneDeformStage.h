// CCorvaneDeformStage: the deformation stage of the Corvane core: cloth (force and relaxation
// passes over one object's control points) and whole-object motion (pose constraints, springs
// between parents and children, rows following another object's rows).
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CorvaneQuat.h"
#include "engine3d/corvane/CorvaneVec3.h"
#include "platform/os/ScratchArray.h"

class CCorvaneDeformer;
class CCorvaneModel;
class CCorvaneObject;
class CCorvanePoint;

// One exists, inside the engine's core; it owns the scratch areas of the passes. Every pass first
// computes the new state of all points (or objects) from the old state into scratch slots and only
// then writes it back, so the result does not depend on the visiting order.
//
// The scratch areas have fixed capacities (65,536 points, 1,151 objects). An object or model that
// does not fit is left untouched: the pass returns false.
//
// Point flags read here: bit 0 locked (the force pass leaves the point), bit 1 no curvature term,
// bit 2 pinned (not a neighbour). Object flags: bit 3 force pass, bit 5 position mode, bit 20
// relaxation pass (both run by CCorvaneObject::Update), bit 28 rest spring, bit 31 counted
// neighbours; bits 2 and 24 anchor a constraint chain, bit 11 borrows spring factors, bit 21 marks
// a constrained object, bit 26 freezes the spring angles. Game thread only.
class CCorvaneDeformStage : public CCorvaneMath {
 public:
  static constexpr int kMaxPoints = 65536;
  static constexpr int kMaxObjects = 1151;
  static constexpr int kMaxChain = 1022;

  // Point flags.
  static constexpr int32_t kPointNoCurvature = 0x2;
  static constexpr int32_t kPointPinned = 0x4;
  // Object flags of the passes (the others are CCorvaneObject's).
  static constexpr uint32_t kChainAnchor = 0x4;
  static constexpr uint32_t kPositionMode = 0x20;
  static constexpr uint32_t kConstrained = 0x200000;
  static constexpr uint32_t kFrozenSpring = 0x4000000;
  static constexpr uint32_t kRestSpring = 0x10000000;
  static constexpr uint32_t kCountedNeighbours = 0x80000000u;
  // Model flag: spring rotations are not taken relative to the parent's.
  static constexpr uint32_t kAbsoluteSprings = 0x80000000u;

  // Deformer kinds.
  static constexpr int kMatchOrientation = 2;
  static constexpr int kAimAtPoint = 4;
  static constexpr int kAimAlongDirection = 8;
  static constexpr int kWind = 16;
  static constexpr int kPointSource = 32;
  static constexpr int kConeSource = 64;

  // One constraint target: the rotation the joint's constraint rotation should take, and its
  // weight.
  struct ConstraintRecord {
    CorvaneQuat rotation;
    float weight = 0.0f;
  };

  CCorvaneDeformStage();
  ~CCorvaneDeformStage() override;

  // --- cloth --------------------------------------------------------------------------------
  // The force pass: smooths the offsets toward the neighbours, adds wind, point and cone sources
  // and the carried-over velocity; offsets stay within [-8 length, 8 length]. Locked points keep
  // their offset. False (nothing changed) for an object with more than 65,536 points or with rows
  // of different point counts.
  bool ApplyClothForces(CCorvaneObject& object);
  // The relaxation pass: pulls stretched neighbour pairs toward their rest distances; each offset
  // moves by at most the object's length per component. Same refusals as the force pass.
  bool RelaxCloth(CCorvaneObject& object);
  // |d|^2 / |d0|^2 - 1 with d the difference of the row-relative positions of a and b and d0 that
  // of their rest shapes; 0 when the rest shapes coincide. WithLift adds lift to both z components.
  static float StrainOf(const CCorvanePoint& a, const CCorvanePoint& b);
  static float StrainOfWithLift(const CCorvanePoint& a, const CCorvanePoint& b, float lift);

  // --- pose constraints ------------------------------------------------------------------------
  // World poses of the model, then the constraints of every constrained object.
  void UpdatePoses(CCorvaneModel& model);
  // ConstrainChain for every object of the subtree (parents first) with deformers and flag bit 21.
  void ApplyConstraints(CCorvaneObject& object);
  // Turns the object and the objects above it up to the chain's anchor toward the targets of its
  // deformers, then recomputes the chain's world poses. The chain stops at the root when no
  // ancestor is an anchor, and holds at most 1,022 objects below the anchor.
  void ConstrainChain(CCorvaneObject& object);
  // Blends the targets of the constrained object's enabled deformers (kinds 2, 4, 8) by weight and
  // turns the joint toward them by its morph gain; always 1.
  int ConstrainJoint(CCorvaneObject& joint, CCorvaneObject& constrained);
  // Adds the delta, with the joint's retained spin (morph inertia), to its constraint rotation and
  // rebuilds its local rotation.
  void ApplyJointDelta(CCorvaneObject& joint, const CorvaneQuat& delta);
  // The three kinds of target; each fills the record with the deformer's strength as weight.
  void AimAlongDirection(ConstraintRecord& record, const CCorvaneObject& joint, const CCorvaneObject& constrained,
                         const CCorvaneDeformer& deformer);
  void AimAtPoint(ConstraintRecord& record, const CCorvaneObject& joint, const CCorvaneObject& constrained,
                  const CCorvaneDeformer& deformer);
  void MatchOrientation(ConstraintRecord& record, const CCorvaneObject& joint, const CCorvaneObject& constrained,
                        const CCorvaneDeformer& deformer);

  // --- secondary motion ----------------------------------------------------------------------
  // One step of the springs between every object of the model's object table and its parent and
  // children. False (nothing changed) for a model with more than 1,151 objects.
  bool SpringObjects(CCorvaneModel& model);
  // Pulls the object's rows and points toward the rows of the sources of its enabled kind-128
  // deformers, weighted by morph gain x strength, with morph inertia on the radius and phase
  // velocities; phases move the short way round. Only the rows and points both objects have are
  // used.
  void FollowRows(CCorvaneObject& object);

 private:
  struct PointSlot {
    CorvaneVec3 value;  // new offset (force pass) or displacement (relaxation)
    float spare0 = 0.0f;
    CorvaneVec3 displacement;
    float spare1 = 0.0f;
  };
  struct ObjectSlot {
    CorvaneVec3 angles;
    float spare0 = 0.0f;
    CorvaneVec3 velocities;
    float spare1 = 0.0f;
  };

  // Point count of the object when the passes can run on it (every row the same size, everything
  // fits the scratch area), else -1.
  int ClothPointCount(const CCorvaneObject& object) const;

  // Each pass writes a slot before it reads it.
  platform::ScratchArray<PointSlot> m_points;
  platform::ScratchArray<ObjectSlot> m_objects;
  std::vector<CCorvaneObject*> m_chain;
  std::vector<ConstraintRecord> m_records;
};

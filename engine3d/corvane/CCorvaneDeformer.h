// CCorvaneDeformer: one deformer of a mesh object: the record that the cloth and pose stages read
// (wind, aim and match targets, point and cone sources) or a morph target (type 128).
#pragma once

#include <cstdint>

#include "engine3d/corvane/CCorvaneNode.h"
#include "engine3d/corvane/CorvanePose.h"
#include "engine3d/corvane/CorvaneVec3.h"

class CCorvaneObject;

// Created by CCorvaneObject::AddDeformer, disabled, and switched on by the caller clearing state
// bit 31. It lives in its object's deformer list until the object is deleted; a morph target that
// owns its target object deletes that object with it.
class CCorvaneDeformer : public CCorvaneNode {
 public:
  static constexpr uint32_t kDisabled = 0x80000000u;
  static constexpr uint32_t kOwnsTarget = 0x40000000u;  // type 128 only
  static constexpr int kMorphTarget = 128;

  CCorvaneDeformer() = default;
  ~CCorvaneDeformer() override;

  bool IsEnabled() const { return (state & kDisabled) == 0; }

  CorvanePose pose;
  float strength = 0.1f;  // how strongly the stages apply it; the morph weight of type 128
  int32_t type = 0;       // 2, 4, 8, 16, 32, 64 or 128
  uint32_t state = kDisabled;
  float length = 0.0f;               // types 4, 32, 64: the object's rest length
  CorvaneVec3 direction;             // type 64: the pose's rotation of (0, -1, 0)
  CCorvaneObject* target = nullptr;  // type 128: the object whose shape is blended in
  CorvaneVec3 angles;                // types 2, 8, 16: angle units
  // Working values of the cloth force pass (types 32 and 64, whose radius is `length`): the
  // sharpness, clamped into [0, 1] by the pass, and the values it caches: 1 / radius, the position
  // and the unit direction in the object's space.
  float sharpness = 0.0f;
  float invRadius = 0.0f;
  CorvaneVec3 objectPosition;
  CorvaneVec3 objectDirection;
};

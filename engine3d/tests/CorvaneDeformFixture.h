// CorvaneDeformFixture: test helper for the deformation stage: deformers switched on with a given strength.
#pragma once

#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"

namespace corvane_fixture {

// A new deformer of the kind on the object (placed as AddDeformer places it), enabled, with the
// strength; null at the deformer limit.
inline CCorvaneDeformer* EnableDeformer(CCorvaneObject& object, int kind, float strength) {
  CCorvaneDeformer* d = object.AddDeformer(kind);
  if (!d) return nullptr;
  d->state &= ~CCorvaneDeformer::kDisabled;
  d->strength = strength;
  return d;
}

}  // namespace corvane_fixture

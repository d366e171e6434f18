// CPrimitiveQRN: the dirty flag and the lazy bounds.
#include "engine3d/primitives/CPrimitiveQRN.h"

#include "engine3d/primitives/PrimitiveTests.h"
#include "framework/nod/CNodClassRecord.h"

// Defers the work on derived bounds: however often the dirty flag is raised, the next UpdateBounds
// runs the kind's RecomputeBounds once.
DEFINE_CLASS_RECORD(CPrimitiveQRN, CObjQRN)

CPrimitiveQRN::CPrimitiveQRN() = default;

CPrimitiveQRN::~CPrimitiveQRN() {
  ReleaseGraphics();
  CObjQRN::Clear();
}

bool CPrimitiveQRN::Intersects(CPrimitiveQRN* other) { return other != nullptr && IntersectPrimitives(this, other); }

void CPrimitiveQRN::RecomputeBounds() {}

void CPrimitiveQRN::UpdateBounds() {
  if (m_boundsDirty != 0) {
    RecomputeBounds();
  }
  // Cleared last, so a flag raised during RecomputeBounds is dropped too.
  m_boundsDirty = 0;
}

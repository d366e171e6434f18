// CPrimitiveQRN: the base of the collision primitives (box and point): their bounds kept lazily up
// to date through a dirty flag, and the intersection of two primitives.
#pragma once

#include <cstdint>

#include "framework/objects/CObjQRN.h"

// An invisible game object giving a simple shape to the collision code. A kind recomputes its
// derived bounds (world box, world position) in RecomputeBounds, which UpdateBounds runs only
// when something moved the primitive since the last use. It owns the graphics it was given. No
// chunk of its own.
class CPrimitiveQRN : public CObjQRN {
 public:
  // Bounds not dirty.
  CPrimitiveQRN();
  // Releases its graphics and leaves its frame and the registries.
  ~CPrimitiveQRN() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // False for null, else IntersectPrimitives(this, other) (PrimitiveTests.h).
  virtual bool Intersects(CPrimitiveQRN* other);
  // Recomputes the derived bounds; nothing here.
  virtual void RecomputeBounds();
  // RecomputeBounds when the bounds are dirty; the flag is cleared in every case.
  virtual void UpdateBounds();

  bool IsBoundsDirty() const { return m_boundsDirty != 0; }
  void SetBoundsDirty(bool dirty) { m_boundsDirty = dirty ? 1 : 0; }

 private:
  std::uint8_t m_boundsDirty = 0;
};

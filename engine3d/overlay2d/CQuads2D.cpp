// CQuads2D: the growing quad array.
#include "engine3d/overlay2d/CQuads2D.h"

#include <algorithm>
#include <new>

#include "framework/nod/CNodClassRecord.h"

// Keeps the quads in one owned array that AddQuad enlarges only when the count reaches the
// capacity. Growing or clearing frees the old array, so a span taken from GetQuads must not be
// kept across either call.
DEFINE_CLASS_RECORD(CQuads2D, CNod)

CQuads2D::CQuads2D() = default;

CQuads2D::~CQuads2D() = default;

bool CQuads2D::AddQuad(const CQuad2D& quad) {
  if (m_count == m_capacity) {
    std::unique_ptr<CQuad2D[]> grown(new (std::nothrow) CQuad2D[m_capacity + kGrowth]);
    if (!grown) return false;
    // The copy must come before the assignment below, which frees the old array.
    std::copy_n(m_quads.get(), m_count, grown.get());
    m_quads = std::move(grown);
    m_capacity += kGrowth;
  }
  CQuad2D& added = m_quads[m_count];
  added = quad;
  added.visible = 1;
  // Offsets are left out of the centre: corner x values 0.2 and 0.6 give 0.4 whatever offsetX
  // holds.
  added.centreX = (quad.corners[0].x + quad.corners[3].x) / 2.0f;
  added.centreY = (quad.corners[0].y + quad.corners[1].y) / 2.0f;
  ++m_count;
  return true;
}

void CQuads2D::Clear() {
  m_quads.reset();
  m_count = 0;
  m_capacity = 0;
  m_enabled = true;
  m_originX = 0.0f;
  m_originY = 0.0f;
  m_factorX = kDefaultFactorX;
  m_factorY = kDefaultFactorY;
}

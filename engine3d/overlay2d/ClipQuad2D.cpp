// ClipQuad2D: the cut along each axis.
#include "engine3d/overlay2d/ClipQuad2D.h"

#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/render/CRenderVirtual.h"

namespace {

// Cuts the span low..high (texture start..end) to 0..limit; a span without length moves no
// texture coordinate.
void ClipAxis(float& low, float& high, float& start, float& end, float limit) {
  if (low < 0.0f) {
    if (high != low) {
      start += -low / (high - low) * (end - start);
    }
    low = 0.0f;
  }
  if (high > limit) {
    if (high != low) {
      end = start + (limit - low) / (high - low) * (end - start);
    }
    high = limit;
  }
}

}  // namespace

bool ClipQuad2D(const CRenderVirtual& device, CVertex2D* quad) {
  if (quad == nullptr) {
    return false;
  }
  CVertex2D& topLeft = quad[0];
  CVertex2D& bottomRight = quad[1];
  const auto width = static_cast<float>(device.GetWidth());
  const auto height = static_cast<float>(device.GetHeight());
  if (topLeft.x > width || topLeft.y > height || bottomRight.x < 0.0f || bottomRight.y < 0.0f) {
    return false;
  }
  ClipAxis(topLeft.x, bottomRight.x, topLeft.u, bottomRight.u, width);
  ClipAxis(topLeft.y, bottomRight.y, topLeft.v, bottomRight.v, height);
  return true;
}

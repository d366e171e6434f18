// CObjBounds: corners and size of the bounding-box graphic.
#include "engine3d/graphics/CObjBounds.h"

#include "framework/nod/CNodClassRecord.h"

// Stores a box's corners and size as given, without ordering them, and gives the frame calls empty
// bodies so that they skip the base class's forwarding to parts.
DEFINE_CLASS_RECORD(CObjBounds, CObjGFX)

void CObjBounds::SetBounds(const framework::CVect3& min, const framework::CVect3& max, std::string_view name,
                           framework::FrameLink* frame) {
  if (!name.empty()) SetName(name);
  m_min = min;
  m_max = max;
  if (frame != nullptr) AttachToFrame(frame);
}

// GetScale still reports the base's m_scale; GetSize returns this value.
void CObjBounds::SetScale(const framework::CVect3& size) { m_size = size; }

void CObjBounds::AttachToFrame(framework::FrameLink*) {}

void CObjBounds::DetachFromFrame(framework::FrameLink*) {}

// C3DSObjGFX: the graphics object named after a ".3ds"/".prj" model resource: it loads no
// geometry and keeps only its name and its scale.
#pragma once

#include "engine3d/graphics/CObjGFX.h"

// Its chunk is a bare scale (three floats, no header) after the behaviour owner's chunks.
class C3DSObjGFX : public CObjGFX {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Read: 0x10010010 when no ".3ds"/".prj" file carries the object's name (which then takes that
  // file's title), 0x10010012 when the scale is cut short. Write: 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
};

// CAmbientLight: its class record and root tag.
#include "engine3d/scene/CAmbientLight.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CAmbientLight, CLight)

const char* CAmbientLight::RootTag() const { return "LIAM"; }

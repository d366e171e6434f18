// COmniLight: its class record and root tag.
#include "engine3d/scene/COmniLight.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(COmniLight, CLight)

const char* COmniLight::RootTag() const { return "LIOM"; }

// CSpotLight: its class record and root tag.
#include "engine3d/scene/CSpotLight.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CSpotLight, CLight)

const char* CSpotLight::RootTag() const { return "LIST"; }

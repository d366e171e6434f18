// CDirectionalLight: its class record and root tag.
#include "engine3d/scene/CDirectionalLight.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CDirectionalLight, CLight)

const char* CDirectionalLight::RootTag() const { return "LIDR"; }

// CGMSpotLight: its class record.
#include "engine3d/scene/CGMSpotLight.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CGMSpotLight, CSpotLight)

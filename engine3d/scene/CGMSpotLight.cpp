// CGMSpotLight: its class record.
#include "engine3d/scene/CGMSpotLight.h"

#include "framework/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CGMSpotLight, CSpotLight)

// CProcessorAsynch's class record.
#include "sound/CProcessorAsynch.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CProcessorAsynch, CProcessor)

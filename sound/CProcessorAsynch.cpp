// CProcessorAsynch's class record.
#include "sound/CProcessorAsynch.h"

#include "framework/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CProcessorAsynch, CProcessor)

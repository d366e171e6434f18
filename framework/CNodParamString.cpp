// CNodParamString: the class record of text descriptors.
#include "framework/CNodParamString.h"

#include "framework/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CNodParamString, CNodParam)

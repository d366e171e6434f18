// CNodParamString: the class record of text descriptors.
#include "framework/nod/CNodParamString.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CNodParamString, CNodParam)

// CNodMFCmd: the default command, which does nothing and is always active.
#include "framework/nod/CNodMFCmd.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CNodMFCmd, CNod)

CNodMFCmd::CNodMFCmd() = default;

int CNodMFCmd::Execute() { return 0; }

void CNodMFCmd::Activate() {}

void CNodMFCmd::Deactivate() {}

int CNodMFCmd::IsActive() { return 1; }

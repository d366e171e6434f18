// CQRNContextTrack: the empty context of a plain track.
#include "motion/CQRNContextTrack.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CQRNContextTrack, CNod)

void CQRNContextTrack::Capture(CNod*) {}

void CQRNContextTrack::Restore(CNod*) {}

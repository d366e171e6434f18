// CSoundObj3D: the chain of a positioned sound.
#include "sound/CSoundObj3D.h"

#include "framework/nod/CNodClassRecord.h"
#include "sound/ProcessorFactory.h"

DEFINE_CLASS_RECORD(CSoundObj3D, CSoundObj)

CSoundObj3D::CSoundObj3D() : CSoundObj(kPositioned) {}

int CSoundObj3D::BuildChain(const std::string& path, int mode) {
  return BuildChainWith(path, mode, sound::kOutput3D, false);
}

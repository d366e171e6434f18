// GeneratorFactory: the engine's factory with device-less textures.
#include "tools/basegen/GeneratorFactory.h"

#include "app/CQRNEngine.h"
#include "engine3d/textures/CTexture.h"
#include "framework/nod/CNodClassRecord.h"

namespace basegen {

int GeneratorFactory::CreateObject(std::uint32_t classId, CNod** out) {
  if (classId != framework::ClassIdOf("CTexture")) return m_engine.CreateObject(classId, out, 1);
  *out = new CTexture();
  (*out)->AddRef();
  return 0;
}

}  // namespace basegen

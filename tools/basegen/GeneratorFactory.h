// GeneratorFactory: the object factory the generator installs while it builds composites: the
// game engine's own, except that textures are the device-less kind.
#pragma once

#include <cstdint>

#include "framework/services/ApplicationLinks.h"

class CNod;
class CQRNEngine;

namespace basegen {

// The generator has no render device, and a texture needs only its image, name and id to be
// saved and named. The engine is borrowed and must outlive the factory's use.
class GeneratorFactory : public framework::ObjectFactoryLink {
 public:
  explicit GeneratorFactory(CQRNEngine& engine) : m_engine(engine) {}
  // A new object (one reference, the caller's) of the class; the engine's result code.
  int CreateObject(std::uint32_t classId, CNod** out) override;

 private:
  CQRNEngine& m_engine;
};

}  // namespace basegen

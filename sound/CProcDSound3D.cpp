// CProcDSound3D: placing the positioned output in the listener's space.
#include "sound/CProcDSound3D.h"

#include "sound/detail/LeftHanded.h"

using sound::detail::FromLeftHanded;
using sound::detail::ToLeftHanded;

// Places a positioned buffer using vectors in the game's coordinates. Setters convert through
// ToMixer and getters back through FromMixer, both governed by m_flipZ; without a buffer they do
// nothing.
CProcDSound3D::CProcDSound3D() : OutputProcessor(platform::audio::BufferKind::Positioned) {}

platform::audio::Vec3 CProcDSound3D::ToMixer(float x, float y, float z) const {
  // With the flip on, (1, 2, 3) becomes (1, 2, -3) before the change from left-handed to mixer
  // coordinates.
  return FromLeftHanded(x, y, m_flipZ != 0 ? -z : z);
}

framework::CVect3 CProcDSound3D::FromMixer(const platform::audio::Vec3& v) const {
  const platform::audio::Vec3 card = ToLeftHanded(v);
  // Undoes ToMixer in reverse order. The flip must be the same as when the vector was set, or z
  // comes back with the opposite sign.
  return framework::CVect3(card.x, card.y, m_flipZ != 0 ? -card.z : card.z);
}

void CProcDSound3D::SetPosition(const framework::CVect3& position, Apply apply) {
  if (Buffer() != nullptr) Buffer()->SetPosition(ToMixer(position.x, position.y, position.z), apply);
}

void CProcDSound3D::SetConeOrientation(float x, float y, float z, Apply apply) {
  if (Buffer() != nullptr) Buffer()->SetConeOrientation(ToMixer(x, y, z), apply);
}

void CProcDSound3D::SetVelocity(float x, float y, float z, Apply apply) {
  if (Buffer() != nullptr) Buffer()->SetVelocity(ToMixer(x, y, z), apply);
}

void CProcDSound3D::GetPosition(framework::CVect3* out) const {
  if (Buffer() != nullptr && out != nullptr) *out = FromMixer(Buffer()->GetPosition());
}

void CProcDSound3D::GetConeOrientation(framework::CVect3* out) const {
  if (Buffer() != nullptr && out != nullptr) *out = FromMixer(Buffer()->GetConeOrientation());
}

void CProcDSound3D::GetVelocity(framework::CVect3* out) const {
  if (Buffer() != nullptr && out != nullptr) *out = FromMixer(Buffer()->GetVelocity());
}

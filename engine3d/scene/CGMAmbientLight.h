// CGMAmbientLight: the engine-side ambient light: adds its colour to the colour sums of a bone
// mesh's vertices and to the mesh's ambient total.
#pragma once

#include <cstdint>
#include <span>

#include "engine3d/scene/CAmbientLight.h"

// The colour (factors, not clamped) goes to every vertex the forms below name; the registry's
// ambient pass (CLight::IlluminateAll) uses AddAmbientTwoSided for two-sided meshes and
// AddAmbientOneSided for the others.
class CGMAmbientLight : public CAmbientLight {
 public:
  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Two-sided mesh: front sums of the vertices a front face uses, back sums of those a back face
  // uses; one-sided mesh: every front sum. Then the ambient total.
  void Illuminate(CBoneMesh& mesh) override;
  // Front sums of the vertices a front face uses; then the ambient total.
  void AddAmbientOneSided(CBoneMesh& mesh);
  // As Illuminate on a two-sided mesh.
  void AddAmbientTwoSided(CBoneMesh& mesh);

 private:
  // Adds the colour to the sums of the vertices whose flags have `seen` (every vertex for 0).
  void AddTo(CBoneMesh& mesh, std::span<framework::CVect4> sums, std::uint8_t seen);
};

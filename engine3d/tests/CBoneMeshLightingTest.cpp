// Vertex lighting of bone meshes: the engine-side omni, directional, spot and ambient lights, and
// the final colours (shadow, mesh colour, silhouette, clamp).
#include <gtest/gtest.h>

#include "engine3d/tests/MeshTestSupport.h"

namespace mesh_test {
namespace {

// Four different components, so that a swapped or dropped channel shows in the comparison.
constexpr CVect4 kColour(0.2f, 0.4f, 0.6f, 1.0f);
constexpr float kRange = 100.0f;
// The middle vertex of a 3 x 3 sheet, at the origin with its normal up.
constexpr std::size_t kCentre = 4;

void ExpectColour(const CVect4& actual, const CVect4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}

CVect4 Scaled(const CVect4& c, float f) { return CVect4(c.x * f, c.y * f, c.z * f, c.w * f); }

// A 3 x 3 sheet seen from above, its used vertices marked, the colour sums zeroed.
class BoneMeshLightingTest : public MeshFixture {
 protected:
  // The order matters: the camera and frame must be ready before the pipeline runs, and the
  // pipeline must have marked the used vertices before a light pass can reach them.
  void SetUp() override {
    MeshFixture::SetUp();
    tree = BuildTree({Sheet(2)});
    mesh = tree->GetMesh(0);
    Look(CVect3(0, 20, 0.5f), CVect3(0, 0, 0));
    PrepareFrame();
    ASSERT_TRUE(RunThrough(*mesh, kThroughClipTest));
    // No light is registered yet, so this pass only resets the colour sums to zero.
    ASSERT_TRUE(mesh->LightAmbiant());
  }
  // Returns a copy, so a value taken before a later pass doesn't change with it.
  CVect4 Front(std::size_t vertex) { return mesh->FrontColours()[vertex]; }

  NodRef<CTreeMesh> tree;
  CBoneMesh* mesh = nullptr;
};

TEST_F(BoneMeshLightingTest, AnOmniLightAtHalfItsRangeGivesTheColourTimesHalfPlusTheMultiplier) {
  for (float multiplier : {1.0f, 0.25f}) {
    SCOPED_TRACE(multiplier);
    // Lighting() adds to the sums, so without this reset the second round would include the first
    // round's light.
    ASSERT_TRUE(mesh->LightAmbiant());
    auto* light = AddLight<CGMOmniLight>(kColour, CVect3(0, kRange / 2, 0));
    light->SetRange(kRange);
    light->SetMultiplier(multiplier);
    ASSERT_TRUE(mesh->Lighting());
    // At distance 50 of range 100 the falloff is 0.5. Multiplier 1 gives 1.5 times the colour (red
    // 0.3), and 0.25 gives 0.75 times (red 0.15): the multiplier is added to the falloff, not
    // multiplied with it.
    ExpectColour(Front(kCentre), Scaled(kColour, 0.5f + multiplier));
    // Otherwise this light would still shine in the next round.
    CLight::Unregister(light);
  }
}

TEST_F(BoneMeshLightingTest, AnOmniLightReachesNothingAtItsRange) {
  // The distance to the centre vertex equals the range exactly, and the limit itself is already
  // out of reach.
  auto* light = AddLight<CGMOmniLight>(kColour, CVect3(0, kRange, 0));
  light->SetRange(kRange);
  ASSERT_TRUE(mesh->Lighting());
  ExpectColour(Front(kCentre), CVect4());
  light->SetRange(kRange + 0.01f);
  ASSERT_TRUE(mesh->Lighting());
  EXPECT_GT(Front(kCentre).x, 0.0f) << "just inside the range";
}

TEST_F(BoneMeshLightingTest, ASpotLightLightsNothing) {
  // Placed above the sheet and aimed straight down at it, so position and direction cannot be why
  // nothing is lit.
  AddLight<CGMSpotLight>(kColour, CVect3(0, 10, 0), CVect3(0, -1, 0));
  ASSERT_TRUE(mesh->Lighting());
  for (const CVect4& c : mesh->FrontColours()) ExpectColour(c, CVect4());
}

TEST_F(BoneMeshLightingTest, ADirectionalLightGivesTheColourTimesTheCosine) {
  // The frame's direction points from the surface toward the light.
  AddLight<CGMDirectionalLight>(kColour, CVect3(), CVect3(0, 1, 1));
  ASSERT_TRUE(mesh->Lighting());
  // The direction (0, 1, 1) has length sqrt(2) and the normal is (0, 1, 0), so the cosine is 1 /
  // sqrt(2), about 0.707. Without normalising the direction the factor would be 1.
  ExpectColour(Front(kCentre), Scaled(kColour, 1.0f / std::sqrt(2.0f)));
}

TEST_F(BoneMeshLightingTest, TheAmbientPassAddsToUsedVerticesAndToTheTotal) {
  AddLight<CGMAmbientLight>(kColour, CVect3());
  AddLight<CGMAmbientLight>(kColour, CVect3());
  ASSERT_TRUE(mesh->LightAmbiant());
  // Two equal lights add up to (0.4, 0.8, 1.2, 2.0); sums above 1 are kept here, as clamping comes
  // only in LightPostShadow().
  ExpectColour(Front(kCentre), Scaled(kColour, 2.0f));
  ExpectColour(mesh->AmbientTotal(), Scaled(kColour, 2.0f));
  // Ambient lights add nothing in the other pass.
  ASSERT_TRUE(mesh->Lighting());
  ExpectColour(Front(kCentre), Scaled(kColour, 2.0f));
}

TEST_F(BoneMeshLightingTest, AnAmbientLightsOwnIlluminateReachesEveryVertexOfAOneSidedMesh) {
  auto* ambient = AddLight<CGMAmbientLight>(kColour, CVect3());
  // Assigned rather than or-ed, so the marks left by the pipeline are gone as well.
  mesh->VertexFlags()[kCentre] = CBoneMesh::kInShadow;  // neither seen nor lit by other lights
  // Called directly, without LightAmbiant(), so it adds to the zero sums left by SetUp.
  ambient->Illuminate(*mesh);
  ExpectColour(Front(kCentre), kColour);
  ExpectColour(mesh->AmbientTotal(), kColour);
}

TEST_F(BoneMeshLightingTest, SilhouetteZeroOnlyMultipliesAndClampsAndOneGivesTheMeshColour) {
  AddLight<CGMAmbientLight>(CVect4(2.0f, 0.5f, 0.0f, 0.0f), CVect3());
  mesh->SetColor(200.0f, 200.0f, 200.0f, 0.0f);
  mesh->SetSilhouette(0.0f);
  ASSERT_TRUE(mesh->LightAmbiant() && mesh->Lighting() && mesh->LightPostShadow());
  // Red is 2.0 * 200 = 400, clamped to 255; green is 0.5 * 200 = 100.
  ExpectColour(Front(kCentre), CVect4(255.0f, 100.0f, 0.0f, 0.0f));

  mesh->SetSilhouette(1.0f);
  // All three passes run again because LightPostShadow() leaves its final colours in the same
  // array that holds the sums.
  ASSERT_TRUE(mesh->LightAmbiant() && mesh->Lighting() && mesh->LightPostShadow());
  for (const CVect4& c : mesh->FrontColours()) ExpectColour(c, CVect4(200.0f, 200.0f, 200.0f, 0.0f));
}

TEST_F(BoneMeshLightingTest, AVertexInShadowTakesTheAmbientTotalOnly) {
  AddLight<CGMAmbientLight>(CVect4(0.1f, 0.1f, 0.1f, 0.0f), CVect3());
  AddLight<CGMDirectionalLight>(kColour, CVect3(), CVect3(0, 1, 0));
  mesh->SetColor(100.0f, 100.0f, 100.0f, 0.0f);
  ASSERT_TRUE(mesh->LightAmbiant() && mesh->Lighting());
  // Set after Lighting() and before LightPostShadow(): the vertex already holds the directional
  // light, and the last pass must replace that sum with the ambient total.
  mesh->VertexFlags()[kCentre] |= CBoneMesh::kInShadow;
  ASSERT_TRUE(mesh->LightPostShadow());
  ExpectColour(Front(kCentre), CVect4(10.0f, 10.0f, 10.0f, 0.0f));
  // Vertex 0 is not in shadow and keeps both lights: (0.1 + 0.2) * 100 = 30, (0.1 + 0.4) * 100 =
  // 50 and (0.1 + 0.6) * 100 = 70.
  ExpectColour(Front(0), CVect4(30.0f, 50.0f, 70.0f, 0.0f));
}

}  // namespace
}  // namespace mesh_test

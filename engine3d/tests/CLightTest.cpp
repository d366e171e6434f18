// Lights: defaults, the "SLIG" values read with their replacements for 0 and negative values,
// short sub-chunks, the kinds' root tags, and the registry joined only when the frame is attached.
#include "engine3d/scene/CLight.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine3d/tests/SceneTestSupport.h"
#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"

namespace scene_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::FindTag;
using behaviour_test::ReadChunksInto;

// The tests feed lights with chunk bytes built in memory, so that values and lengths can be chosen
// freely; only the root tag test goes through a file on disk.
class LightTest : public SceneFixture {
 protected:
  // The chunks of a light: the owner's, then "SLIG" holding what `settings` adds.
  static std::vector<std::uint8_t> LightChunks(const std::function<void(ChunkBuilder&)>& settings) {
    ChunkBuilder b;
    // A reader expects the name and the "SBHV" section before the light's own section. "SLIG" is
    // left open here and closed after `settings` has run, so `settings` must close each sub-chunk
    // it begins, or the last End would close the wrong one.
    b.Named("lamp").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("SLIG", 1);
    settings(b);
    return b.End().Bytes();
  }
};

TEST_F(LightTest, ANewLightIsWhiteWithRange300AndMultiplier1) {
  COmniLight light;
  EXPECT_FLOAT_EQ(light.GetRange(), 300.0f);
  EXPECT_FLOAT_EQ(light.GetMultiplier(), 1.0f);
  const framework::CVect4 colour = light.GetColour();
  EXPECT_EQ(std::vector<float>({colour.x, colour.y, colour.z, colour.w}), std::vector<float>({1, 1, 1, 1}));
}

// The two values follow different rules. A range is replaced by 300 only when it is 0, so -5 is
// kept as read. A multiplier is replaced by 1 when it is 0 or negative, so both -2 and 0 become 1,
// while 0.5 stays.
TEST_F(LightTest, RangeAndMultiplierReplaceOnlyTheirInvalidValues) {
  struct Case {
    float range;
    float multiplier;
    float expectedRange;
    float expectedMultiplier;
  };
  for (const Case& c :
       {Case{0.0f, -2.0f, 300.0f, 1.0f}, Case{-5.0f, 0.0f, -5.0f, 1.0f}, Case{40.0f, 0.5f, 40.0f, 0.5f}}) {
    SCOPED_TRACE(c.range);
    CSpotLight light;
    // The lambda captures the case by reference, which is fine because LightChunks calls it before
    // it returns.
    const auto bytes = LightChunks([&](ChunkBuilder& b) {
      b.Begin("CLIG", 1).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).End();
      b.Begin("RLIG", 1).F32(c.range).End().Begin("MLIG", 1).F32(c.multiplier).End();
      b.Begin("ALIG", 1).F32(2).F32(2).F32(2).End();
    });
    ASSERT_EQ(ReadChunksInto(light, bytes), 0u);
    EXPECT_FLOAT_EQ(light.GetRange(), c.expectedRange);
    EXPECT_FLOAT_EQ(light.GetMultiplier(), c.expectedMultiplier);
    // The fourth float of "CLIG" ends up in w, which shows that the colour is read with four
    // components.
    EXPECT_FLOAT_EQ(light.GetColour().w, 0.4f);
    CVect3 scale;
    light.GetScale(&scale);
    ExpectNear(scale, CVect3(2, 2, 2), 0.0f);
  }
}

// Each short case has fewer bytes than its value needs: two of four for "RLIG", none for "MLIG",
// twelve of sixteen for "CLIG". An unknown tag inside "SLIG" is passed over without error.
TEST_F(LightTest, ShortValuesAndAnotherSectionAreReadErrors) {
  struct Case {
    const char* name;
    std::function<void(ChunkBuilder&)> settings;
    std::uint32_t expected;
  };
  for (const Case& c :
       {Case{"RLIG without its float", [](ChunkBuilder& b) { b.Begin("RLIG", 1).U16(0).End(); },
             framework::kErrChunkRead},
        Case{"MLIG without its float", [](ChunkBuilder& b) { b.Begin("MLIG", 1).End(); }, framework::kErrChunkRead},
        Case{"CLIG of three floats", [](ChunkBuilder& b) { b.Begin("CLIG", 1).F32(1).F32(1).F32(1).End(); },
             framework::kErrChunkRead},
        Case{"unknown sub-chunk", [](ChunkBuilder& b) { b.Begin("XLIG", 1).End(); }, 0}}) {
    SCOPED_TRACE(c.name);
    CAmbientLight light;
    EXPECT_EQ(ReadChunksInto(light, LightChunks(c.settings)), c.expected);
    // After a failed read the range still has its default, so the two bytes of the short "RLIG"
    // did not get into it.
    EXPECT_FLOAT_EQ(light.GetRange(), 300.0f);
  }
  ChunkBuilder other;
  // Here the section itself has another tag. That is refused with kErrWrongTag, unlike an unknown
  // tag one level further down.
  other.Named("lamp").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("SLIX", 1).End();
  CAmbientLight light;
  EXPECT_EQ(ReadChunksInto(light, other.Bytes()), framework::kErrWrongTag);
}

// The root tag depends on the kind of light, but the reader does not insist on its own: a
// CSpotLight loads the files of all four kinds. A tag found at offset 0 is the very first thing in
// the file.
TEST_F(LightTest, EachKindWritesItsRootTagAndAnyRootReads) {
  struct Case {
    CLight* light;
    const char* tag;
  };
  for (const Case& c : {Case{new CAmbientLight(), "LIAM"}, Case{new CDirectionalLight(), "LIDR"},
                        Case{new CSpotLight(), "LIST"}, Case{new COmniLight(), "LIOM"}}) {
    SCOPED_TRACE(c.tag);
    c.light->AddRef();
    c.light->CreateFromName(c.tag);
    c.light->SetRange(77.0f);
    ASSERT_EQ(c.light->Save(), 0u);
    std::string title;
    c.light->GetFileName(title);
    const auto bytes = platform::fs::ReadWholeFile(Base() / "atom/light" / (title + ".qla"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(FindTag(*bytes, c.tag), 0);
    // The id is taken before Release, since the light may not outlive that call. From then on the
    // file is reached by id alone.
    const std::int32_t id = c.light->GetId();
    c.light->Release();
    CSpotLight reader;
    ASSERT_EQ(reader.LoadById(id), 0u);
    EXPECT_FLOAT_EQ(reader.GetRange(), 77.0f);
  }
}

TEST_F(LightTest, ALightJoinsTheRegistryOnlyWhenItsFrameIsAttached) {
  CGMRepere* scene = NewFrame("scene");
  CGMRepere* frame = NewFrame("lamp");
  auto* light = new COmniLight();
  light->AddRef();
  // The frame takes over the reference added just before, so this test never releases the light
  // itself.
  light->AttachToFrame(frame);
  EXPECT_EQ(CLight::GetLightCount(), 0) << "a light whose frame was never attached lights nothing";
  scene->AddChildFrame(frame);
  ASSERT_EQ(CLight::GetLightCount(), 1);
  EXPECT_EQ(CLight::GetLight(0), light);
  // Reset drops the reference RemoveChildFrame hands back. The test's own reference keeps the
  // frame alive until the end, so the count falls to 0 because the frame was detached, not because
  // the light was destroyed.
  scene->RemoveChildFrame(frame).Reset();
  EXPECT_EQ(CLight::GetLightCount(), 0);
  frame->Release();
  scene->Release();
}

}  // namespace
}  // namespace scene_test

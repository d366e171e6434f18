// Tests of the Glide configuration class: resolution codes, the deferred board check, activation
// on the system's board-less runtime, and the exact calls of an activation on a runtime with one
// board.
#include <gtest/gtest.h>

#include "display_config/tests/ModuleFixture.h"
#include "display_config/tests/ModuleObject.h"
#include "display_config/tests/RecordingGlideRuntime.h"
#include "display_config/voxine/Voxine.h"
#include "platform/com/InprocLoader.h"

namespace {

using namespace display_config;
using namespace platform::com;
using display_config::test::ModuleObject;
using display_config::test::RecordingGlideRuntime;
using Calls = std::vector<std::string>;

// The calls of a probe that finds a board. Glide is shut down after the count and initialised
// again before board 0 is selected; without a board only the first three calls appear.
const Calls kProbe = {"Initialise", "BoardCount", "Shutdown", "Initialise", "SelectBoard 0", "HardwareName"};
const Calls kTextureUnit0 = {"SetTextureFilter 0 bilinear", "SetTextureClamp 0 wrap", "SetTextureCombine 0 local zero"};
const Calls kTextureUnit1 = {"SetTextureFilter 1 bilinear", "SetTextureClamp 1 wrap", "SetTextureCombine 1 local zero"};

Calls Joined(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(CGlideConfigTest, SizesGetTheirResolutionCodes) {
  const struct {
    int32_t width;
    int32_t height;
    // The last three sizes give 255: one is not in the table, one is 1024 x 768 with its sides
    // swapped, and one is empty. Only an exact width and height match.
    uint32_t code;
  } cases[] = {{320, 200, 0},    {320, 240, 1},    {640, 480, 7},  {800, 600, 8},    {856, 480, 10},   {1024, 768, 12},
               {1280, 1024, 13}, {1600, 1200, 14}, {400, 300, 15}, {1152, 864, 255}, {768, 1024, 255}, {0, 0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(CGlideConfig::ResolutionFor(c.width, c.height), c.code);
  }
}

class VoxineTest : public display_config::test::ModuleFixture {
 protected:
  void* New(platform::glide::GlideRuntime& runtime) {
    void* object = nullptr;
    EXPECT_EQ(CreateObject<Voxine>(IGlideCfgKRO::kIid, &object, runtime), kOk);
    return object;
  }

  // The runtime must be declared before m_glide, whose initialiser passes it to the new object; it
  // is then also destroyed after it, as the configuration keeps a reference.
  RecordingGlideRuntime m_runtime;
  ModuleObject<IGlideCfgKRO> m_glide{New(m_runtime)};
};

TEST_F(VoxineTest, ANewObjectIsFullScreenAndNeverWindowed) {
  ASSERT_EQ(m_glide->hrCreateGlideObject(), kOk);
  EXPECT_EQ(Get(*m_glide.operator->(), &IGlideCfgKRO::boCurrScreenWindowed), 0);
  EXPECT_EQ(Get(*m_glide.operator->(), &IGlideCfgKRO::boWindowedSupported), 0);
  EXPECT_EQ(Get(*m_glide.operator->(), &IGlideCfgKRO::dwGetDrawingWidth), 800);
  EXPECT_EQ(Get(*m_glide.operator->(), &IGlideCfgKRO::dwGetDrawingHeight), 600);
}

TEST_F(VoxineTest, TheBoardCheckAnswersYesWithoutProbingAndActivationFailsWithoutABoard) {
  ModuleObject<IGlideCfgKRO> boardless(New(platform::glide::SystemRuntime()));
  ASSERT_EQ(boardless->hrCreateGlideObject(), kOk);
  EXPECT_EQ(Get(*boardless.operator->(), &IGlideCfgKRO::boOk3DFX), 1);
  EXPECT_EQ(boardless->hrActivate(), kFalse);

  // The object already exists, but the count still takes effect because boards are counted only at
  // activation.
  m_runtime.boards = 0;
  ASSERT_EQ(m_glide->hrCreateGlideObject(), kOk);
  EXPECT_EQ(Get(*m_glide.operator->(), &IGlideCfgKRO::boOk3DFX), 1);
  EXPECT_TRUE(m_runtime.calls.empty()) << "the check is deferred";
  EXPECT_EQ(m_glide->hrActivate(), kFalse);
  // Activation stops after the count: Glide is shut down, not initialised again, and no window is
  // asked for.
  EXPECT_EQ(m_runtime.calls, (Calls{"Initialise", "BoardCount", "Shutdown"}));
}

TEST_F(VoxineTest, ActivationOpensTheWindowAndSetsTheFixedRenderingState) {
  ASSERT_EQ(m_glide->hrCreateGlideObject(), kOk);
  ASSERT_EQ(m_glide->hrSetFullScreen(1024, 768), kOk);
  ASSERT_EQ(m_glide->hrSetWinHandle(0x77), kOk);
  ASSERT_EQ(m_glide->hrActivate(), kOk);
  // The handle 0x77 is recorded as decimal 119, and 1024 x 768 as code 12. Both clears use depth 0
  // because this first activation reads the W depth range only later, at WDepthRange.
  const Calls expected = Joined({
      kProbe,
      {"OpenWindow window 119 resolution 12 60Hz ARGB upper-left buffers 2 1", "SelectContext 81",
       "ClearBuffer 0x00FF0000 alpha 0 depth 0x00000000", "SwapBuffers 1",
       "ClearBuffer 0x00FF0000 alpha 0 depth 0x00000000", "DisableAllEffects"},
      kTextureUnit0,
      kTextureUnit1,
      {"SetConstantColor 0x80000000", "SetDepthBufferMode W", "SetDepthFunction less", "SetDepthMask on",
       "SetAlphaBlend one minus source alpha, source alpha, one, zero", "WDepthRange", "SetCoordinateSpace window",
       "SetVertexLayout XY 0 on", "SetVertexLayout RGB 8 on", "SetVertexLayout A 20 on", "SetVertexLayout Q 24 on",
       "SetVertexLayout ST0 28 on", "SetVertexLayout ST1 28 on"},
  });
  EXPECT_EQ(m_runtime.calls, expected);

  // Dropping the activation's calls leaves just the three steps below. The clear now uses depth
  // 0xFFFF, the upper end of the range read during activation.
  m_runtime.calls.clear();
  EXPECT_EQ(m_glide->hrClearBack(), kOk);
  EXPECT_EQ(m_glide->hrFlip(), kOk);
  EXPECT_EQ(m_glide->hrDeactivate(), kOk);
  EXPECT_EQ(m_runtime.calls,
            (Calls{"ClearBuffer 0x00FF0000 alpha 0 depth 0x0000FFFF", "SwapBuffers 1", "CloseWindow 81"}));
}

TEST_F(VoxineTest, AWindowedSizeIsWrittenWindowedButOpensAtItsResolution) {
  ASSERT_EQ(m_glide->hrCreateGlideObject(), kOk);
  // The windowed choice reaches the file as FullScreen=0, but the window still opens with code 15,
  // the one for 400 x 300, and not with 255.
  ASSERT_EQ(m_glide->hrSetWindowedScreen(400, 300), kOk);
  ASSERT_EQ(m_glide->hrSaveConfigToFile("GlideCfg.txt"), kOk);
  EXPECT_EQ(ReadText(Work() / "GlideCfg.txt"), "FullScreen=0\r\nWidth=400\r\nHeight=300\r\nColorDepth=16\r\n");
  ASSERT_EQ(m_glide->hrActivate(), kOk);
  // The probe's six calls have indices 0 to 5, so this index is the first call after it.
  EXPECT_EQ(m_runtime.calls[kProbe.size()], "OpenWindow window 0 resolution 15 60Hz ARGB upper-left buffers 2 1");
}

TEST_F(VoxineTest, ARefusedWindowFailsActivationAndThereIsNothingToClose) {
  ASSERT_EQ(m_glide->hrCreateGlideObject(), kOk);
  // This size has no code. It is not refused beforehand: 255 goes to the runtime, and windowOpens
  // then makes the opening fail.
  ASSERT_EQ(m_glide->hrSetFullScreen(1152, 864), kOk);
  m_runtime.windowOpens = false;
  EXPECT_EQ(m_glide->hrActivate(), kFalse);
  EXPECT_EQ(m_runtime.calls.back(), "OpenWindow window 0 resolution 255 60Hz ARGB upper-left buffers 2 1");
  // The failed opening left a context of 0, so there is no window for the close to act on.
  EXPECT_EQ(m_glide->hrDeactivate(), kFalse);
}

TEST_F(VoxineTest, TheBuiltLibraryHasNoBoardToTest) {
  // The registry store lies in the test's temporary folder, so registering the library changes
  // nothing outside it.
  InprocLoader loader{platform::registry::RegistryStore(m_temp / "registry")};
  ASSERT_EQ(loader.RegisterServer(std::filesystem::absolute(display_config::test::kVoxineLibrary)), kOk);
  void* object = nullptr;
  ASSERT_EQ(loader.CreateInstance(kClsidVoxine, nullptr, IGlideCfgKRO::kIid, &object), kOk);
  ModuleObject<IGlideCfgKRO> glide(object);
  // The same kFalse has two causes here: first there is no configuration, and after
  // hrCreateGlideObject there is no board, although boOk3DFX answers 1 in between.
  EXPECT_EQ(glide->hrActivate(), kFalse) << "not created yet";
  ASSERT_EQ(glide->hrCreateGlideObject(), kOk);
  EXPECT_EQ(Get(*glide.operator->(), &IGlideCfgKRO::boOk3DFX), 1);
  EXPECT_EQ(glide->hrActivate(), kFalse);
}

}  // namespace

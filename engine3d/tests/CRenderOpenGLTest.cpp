// CRenderOpenGL: construction (window size, placement, initial state, a missing context), the
// shade, blend and texture caches and texture uploads, counted through the recording GL.
#include "engine3d/render/CRenderOpenGL.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

#include "engine3d/render/CTexOpenGL.h"
#include "engine3d/tests/RenderTestSupport.h"
#include "platform/log/Log.h"

namespace {

using render_test::DeviceFixture;

// Judges the OpenGL device by the names, counts and arguments of the GL calls it makes, and the
// uploads also by reading the image back. Many checks expect no call at all, because the device
// remembers its shade mode, blend mode and bound texture and skips what would change nothing. That
// memory carries over within a test, so the order of the steps matters, and gl.calls is cleared
// just before the step to be counted. Textures from CreateTexture belong to the caller, hence the
// unique_ptr around each.
class CRenderOpenGLTest : public DeviceFixture {};

TEST_F(CRenderOpenGLTest, ConstructionSizesAndCentresTheClientAreaAndSetsTheState) {
  EXPECT_EQ(window->ClientSize(), (platform::WindowSize{800, 600}));
  const platform::WindowSize desktop = window->DesktopSize();
  EXPECT_EQ(window->Position(), (platform::WindowPosition{(desktop.width - 800) / 2, (desktop.height - 600) / 2}));
  EXPECT_EQ(TheRenderDevice(), device.get());
  EXPECT_TRUE(device->IsWindowed());
  const std::vector<std::string> expected = {"GetString",         "Viewport",   "Disable",   "ShadeModel",
                                             "ClearDepth",        "ClearColor", "Enable",    "DepthFunc",
                                             "EnableClientState", "Disable",    "BlendFunc", "MatrixMode",
                                             "LoadIdentity",      "Ortho",      "ShadeModel"};
  // The whole list is compared in order, so adding, dropping or moving a GL call during
  // construction shows up here.
  EXPECT_EQ(gl.Names(), expected);
  // The arguments are left, right, bottom, top, near, far. With bottom 600 and top 0, y grows
  // downwards and one unit is one pixel.
  EXPECT_EQ(gl.Named("Ortho")[0].args, (std::vector<double>{0, 800, 600, 0, 0, 20000}));
  EXPECT_EQ(gl.Named("Disable")[1].args[0], GL_BLEND) << "SetBlendMode(0) on the way";
  EXPECT_EQ(device->GetBlendMode(), 0);
  device.reset();
  EXPECT_EQ(TheRenderDevice(), nullptr);
}

TEST_F(CRenderOpenGLTest, ConfiguredSizeIsClampedToTheDesktopAndDepthIsSixteen) {
  const platform::WindowSize desktop = window->DesktopSize();
  const struct {
    int width, height;
    platform::WindowSize expected;
  } cases[] = {{640, 480, {640, 480}}, {100, 50, {320, 240}}, {99999, 99999, desktop}, {-5, 0, {320, 240}}};
  // Each side is held between 320 x 240 and the desktop size, so 100 x 50 becomes 320 x 240. The
  // depth stays 16 although 32 is asked for.
  for (const auto& c : cases) {
    MakeDevice(ScreenConfig{0, c.width, c.height, 32});
    EXPECT_EQ(window->ClientSize(), c.expected) << c.width << " x " << c.height;
    EXPECT_EQ(device->GetWidth(), c.expected.width);
    EXPECT_EQ(device->GetColorDepth(), 16);
  }
}

TEST(CRenderOpenGLStartTest, WithoutAWindowTheDeviceIsNotMadeAndSaysWhy) {
  std::vector<std::string> lines;
  platform::SetLogSink([&](std::string_view tag, std::string_view text) {
    lines.push_back(std::string(tag) + ": " + std::string(text));
  });
  // The failure is not thrown: the object exists, but its kind is kKindNone and it does not become
  // TheRenderDevice.
  CRenderOpenGL device(nullptr, ScreenConfig{});
  // The sink refers to the local lines, so it is removed before lines goes out of scope, and
  // before the ASSERT below, which can return early.
  platform::SetLogSink({});
  EXPECT_EQ(device.GetDeviceKind(), CRenderVirtual::kKindNone);
  EXPECT_EQ(TheRenderDevice(), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "render: no window to draw in: the OpenGL device cannot start");
}

TEST_F(CRenderOpenGLTest, ShadeAndBlendModesCostOneCallSequence) {
  gl.calls.clear();
  device->SetShadeMode(2);
  device->SetShadeMode(2);
  EXPECT_EQ(gl.Count("ShadeModel"), 1);
  EXPECT_EQ(gl.Count("Enable"), 1) << "texturing on";
  EXPECT_EQ(gl.Count("PolygonMode"), 1);
  gl.calls.clear();
  device->SetShadeMode(7);
  // Going from mode 2 to 7 changes only the polygon mode; the shading and texturing already in
  // force are not sent again.
  EXPECT_EQ(gl.Names(), std::vector<std::string>{"PolygonMode"});
  gl.calls.clear();
  device->SetBlendMode(3);
  device->SetBlendMode(3);
  device->SetBlendMode(9);
  // Only the step from 0 to 3 reaches GL, switching blending on. The repeat and the change to 9
  // send nothing, though 9 is the mode then reported.
  EXPECT_EQ(gl.Names(), std::vector<std::string>{"Enable"});
  EXPECT_EQ(device->GetBlendMode(), 9);
}

TEST_F(CRenderOpenGLTest, BindingANeverUploadedTextureFailsAndKeepsTheBoundOne) {
  std::unique_ptr<CTexture> drawn(device->CreateTexture());
  std::unique_ptr<CTexture> fresh(device->CreateTexture());
  ASSERT_TRUE(drawn->CreateFilled(255, 1, 2, 3, 4, 4, 4));
  ASSERT_TRUE(device->UploadTexture(drawn.get()));
  ASSERT_TRUE(device->BindTexture(drawn.get()));
  gl.calls.clear();
  EXPECT_TRUE(device->BindTexture(drawn.get()));
  EXPECT_EQ(gl.Count("BindTexture"), 0) << "already bound";
  EXPECT_FALSE(device->BindTexture(fresh.get()));
  // After a failed bind the earlier texture is still the bound one, so a caller has to look at the
  // result and not only at GetBoundTexture.
  EXPECT_EQ(device->GetBoundTexture(), drawn.get());
  EXPECT_EQ(gl.Count("BindTexture"), 0);
  EXPECT_EQ(gl.Named("ShadeModel").size(), 1u) << "untextured smooth shading";
  EXPECT_TRUE(device->BindTexture(nullptr));
  drawn.reset();
  EXPECT_EQ(device->GetBoundTexture(), nullptr) << "a texture going away leaves no stale binding";
}

// Reads the level-0 image of a texture object back in the given layout.
std::vector<std::uint8_t> ReadBack(const CTexOpenGL& texture, GLenum format, int bytesPerPixel) {
  std::vector<std::uint8_t> bytes(texture.GetWidth() * texture.GetHeight() * static_cast<std::uint32_t>(bytesPerPixel));
  // Binds through GL itself, not through the device, whose record of the bound texture is not
  // updated by this.
  glBindTexture(GL_TEXTURE_2D, texture.GetGlName());
  // Rows must come back unpadded. For a 3 x 2 image of three bytes a pixel the buffer holds 18
  // bytes; at the default alignment of 4 the first row would take 12 and the second would run past
  // the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
  return bytes;
}

TEST_F(CRenderOpenGLTest, EveryFormatIsSentAsBgrOrBgra) {
  const struct {
    std::uint8_t format;
    GLenum order;
    int components;
    std::uint8_t kept;
  } cases[] = {{1, GL_BGR, 3, 3},  {2, GL_BGR, 3, 3},  {3, GL_BGR, 3, 3},
               {4, GL_BGRA, 4, 6}, {5, GL_BGRA, 4, 6}, {6, GL_BGRA, 4, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.format});
    std::unique_ptr<CTexture> texture(device->CreateTexture());
    ASSERT_TRUE(texture->CreateFilled(255, 136, 204, 68, 3, 2, 5));
    ASSERT_EQ(texture->ConvertFormat(c.format), 0u);
    gl.calls.clear();
    ASSERT_TRUE(device->UploadTexture(texture.get()));
    const std::vector<render_test::GlCall> sent = gl.Named("TexImage2D");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args[2], c.components);
    EXPECT_EQ(sent[0].args[6], c.order);
    EXPECT_TRUE(texture->IsUploaded());
    // After the upload, formats 1 and 2 have become 3, and 4 and 5 have become 6, so code that
    // reads the pixels later must not count on the earlier format.
    EXPECT_EQ(texture->GetFormat(), c.kept);
    // Copied after the upload, when size and byte order match what was sent.
    const std::vector<std::uint8_t> pixels(texture->GetPixels(), texture->GetPixels() + texture->GetByteSize());
    EXPECT_EQ(ReadBack(static_cast<CTexOpenGL&>(*texture), c.order, c.components), pixels);
    EXPECT_TRUE(device->UploadTexture(texture.get()));
    EXPECT_EQ(gl.Count("TexImage2D"), 1) << "sent once";
  }
  std::unique_ptr<CTexture> empty(device->CreateTexture());
  EXPECT_FALSE(device->UploadTexture(empty.get()));
  // No texture at all counts as success, while a texture without pixels is a failure.
  EXPECT_TRUE(device->UploadTexture(nullptr));
}

TEST_F(CRenderOpenGLTest, ThousandTexturesLeaveNoTextureNameAlive) {
  std::vector<GLuint> names;
  for (int i = 0; i < 1000; ++i) {
    std::unique_ptr<CTexture> texture(device->CreateTexture());
    ASSERT_NE(texture, nullptr);
    names.push_back(static_cast<CTexOpenGL&>(*texture).GetGlName());
    ASSERT_NE(names.back(), 0u);
  }
  // Checked after the loop, since GL may hand out a deleted name again while textures are still
  // being made.
  for (GLuint name : names) ASSERT_EQ(glIsTexture(name), GL_FALSE) << name;
  EXPECT_EQ(gl.Count("DeleteTextures"), 1000);
}

TEST_F(CRenderOpenGLTest, UploadAllWalksTheRegistry) {
  // The registry is static and may hold textures from elsewhere, so it is emptied to make the
  // counts below depend on this test alone.
  CTexRAM::ClearRegistry();
  gl.calls.clear();
  EXPECT_TRUE(device->UploadAllTextures()) << "nothing registered";
  EXPECT_EQ(gl.Count("TexImage2D"), 0);
  std::unique_ptr<CTexture> loaded(device->CreateTexture());
  std::unique_ptr<CTexture> empty(device->CreateTexture());
  ASSERT_TRUE(loaded->CreateFilled(255, 1, 2, 3, 2, 2, 4));
  ASSERT_TRUE(CTexRAM::Register(loaded.get()));
  ASSERT_TRUE(CTexRAM::Register(empty.get()));
  // One failure makes the whole result false, so false does not mean that nothing was sent.
  EXPECT_FALSE(device->UploadAllTextures()) << "one texture has no pixels";
  EXPECT_TRUE(loaded->IsUploaded()) << "the others are still sent";
  EXPECT_TRUE(device->ReleaseAllTextures());
  // Emptied while both textures still exist, as they are destroyed at the end of this scope.
  CTexRAM::ClearRegistry();
}

}  // namespace

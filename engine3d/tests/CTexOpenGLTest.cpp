// CTexOpenGL: the texture object's parameters, and the window placement of the device on a real
// (virtual) display, which the off-screen tests cannot show.
#include "engine3d/render/CTexOpenGL.h"

#include <gtest/gtest.h>

#include "engine3d/tests/RenderTestSupport.h"

namespace {

using render_test::DeviceFixture;

// Reads back from OpenGL the state that a new texture object sets, then checks how the device
// tracks its bound texture and how it sizes its window. The first two tests use the device fixture
// and its call recorder. The last opens its own window, since placement needs a display.
class CTexOpenGLTest : public DeviceFixture {};

TEST_F(CTexOpenGLTest, NewTextureObjectRepeatsFiltersLinearlyAndModulates) {
  CTexOpenGL texture(gl);
  ASSERT_NE(texture.GetGlName(), 0u);
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, texture.GetGlName());
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
    glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
    EXPECT_EQ(value, GL_REPEAT);
  }
  for (GLenum filter : {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER}) {
    glGetTexParameteriv(GL_TEXTURE_2D, filter, &value);
    EXPECT_EQ(value, GL_LINEAR);
  }
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  EXPECT_EQ(value, GL_MODULATE);
  // Rows are packed without padding. At 37 pixels of 2 bytes a row is 74 bytes, and OpenGL's
  // default alignment of 4 would step 76 and skew the image.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(texture.CreateFilled(0, 1, 2, 3, 37, 3, 4)) << "every size is accepted";
  EXPECT_EQ(texture.GetWidth(), 37u);
}

TEST_F(CTexOpenGLTest, MakingOrReadingATextureForgetsTheDevicesBinding) {
  std::unique_ptr<CTexture> drawn(device->CreateTexture());
  ASSERT_TRUE(drawn->CreateFilled(255, 1, 2, 3, 2, 2, 4));
  ASSERT_TRUE(device->UploadTexture(drawn.get()));
  ASSERT_TRUE(device->BindTexture(drawn.get()));
  std::unique_ptr<CTexture> other(device->CreateTexture());
  EXPECT_EQ(device->GetBoundTexture(), nullptr) << "the new texture object was bound";
  // Emptied so that the count below covers the rebinding alone. If the device still believed drawn
  // was bound, it would skip the call and draw with the wrong texture.
  gl.calls.clear();
  ASSERT_TRUE(device->BindTexture(drawn.get()));
  EXPECT_EQ(gl.Count("BindTexture"), 1) << "so the drawn one is bound again";
}

// Under a real display: the device's window, with no configuration, is 800 x 600 and centred.
TEST(DeviceWindowTest, WithoutAConfigurationTheClientAreaIs800x600Centred) {
  std::string error;
  // The opening size differs from 800 x 600, so the size checked below must have been set by the
  // device.
  auto window = platform::Window::Open("device window", 518, 314, &error);
  ASSERT_NE(window, nullptr) << error;
  CRenderOpenGL device(window.get(), ScreenConfig{});
  ASSERT_EQ(device.GetDeviceKind(), CRenderVirtual::kKindOpenGL);
  const platform::WindowSize desktop = window->DesktopSize();
  EXPECT_EQ(window->ClientSize(), (platform::WindowSize{800, 600}));
  // Half the space left over goes on each side: a 1280 x 1024 desktop would give (240, 212).
  EXPECT_EQ(window->Position(), (platform::WindowPosition{(desktop.width - 800) / 2, (desktop.height - 600) / 2}));
  GLint view[4] = {};
  glGetIntegerv(GL_VIEWPORT, view);
  EXPECT_EQ(view[2], 800);
  EXPECT_EQ(view[3], 600);
}

}  // namespace

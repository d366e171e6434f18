// RenderTestSupport: test support of the render device tests: an off-screen window with a device drawing through a
// recording GL, and the batches of vertices a recording holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine3d/render/CRenderOpenGL.h"
#include "engine3d/tests/RecordingGl.h"
#include "platform/window/Window.h"

namespace render_test {

// One Begin ... End run: its mode and the vertices sent (x, y, z).
struct Batch {
  GLenum mode = 0;
  std::vector<std::vector<double>> vertices;
};

inline std::vector<Batch> Batches(const RecordingGl& gl) {
  std::vector<Batch> batches;
  for (const GlCall& call : gl.calls) {
    if (call.name == "Begin") batches.push_back({static_cast<GLenum>(call.args[0]), {}});
    if ((call.name == "Vertex2f" || call.name == "Vertex3f") && !batches.empty())
      batches.back().vertices.push_back(call.args);
  }
  return batches;
}

// An off-screen window (its context current) and a device of the configured size over it.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = platform::Window::Open("render test", 640, 480, &error);
    ASSERT_NE(window, nullptr) << error;
    MakeDevice(ScreenConfig{});
  }
  void TearDown() override { device.reset(); }

  void MakeDevice(const ScreenConfig& config) {
    device.reset();
    gl.calls.clear();
    device = std::make_unique<CRenderOpenGL>(window.get(), config, gl);
    ASSERT_EQ(device->GetDeviceKind(), CRenderVirtual::kKindOpenGL);
  }

  RecordingGl gl;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<CRenderOpenGL> device;
};

}  // namespace render_test

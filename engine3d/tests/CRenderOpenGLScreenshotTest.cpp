// CRenderOpenGL screenshots drawn off-screen and decoded by netpbm's own readers (tgatoppm,
// bmptopnm): size, colour and orientation; small areas with padded rows; refused requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/tests/RenderTestSupport.h"
#include "engine3d/textures/TextureResultCodes.h"
#include "tests/support/TempFolder.h"

namespace {

using render_test::DeviceFixture;

// Draws plain rectangles off-screen, saves them as a screenshot and has an outside program decode
// the file, so the encoder is not judged by its own code. Fill draws, Save writes the encoded
// bytes to a temporary file, Decode runs the tool through a pipe, and ParsePpm turns its output
// into pixels with the top row first. The tests call Finish between drawing and saving. A tool
// that fails gives an empty picture, which the size assertions catch before a pixel is looked up.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A binary PPM as a standard tool printed it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  // Rows follow one another from the top. There is no range check, so the size must be asserted
  // first.
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture ParsePpm(const std::string& ppm) {
  Picture picture;
  std::istringstream in(ppm);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more, as >> would,
  // could swallow pixel bytes that happen to look like spaces.
  in.get();
  if (magic != "P6" || maxValue != 255) return {};
  for (int i = 0; i < picture.width * picture.height; ++i) {
    // Declarators are evaluated left to right, so the bytes arrive as red, green, blue. Past the
    // end get returns -1, which matches no expected colour.
    const int r = in.get(), g = in.get(), b = in.get();
    picture.pixels.push_back({r, g, b});
  }
  return picture;
}

// The tool's decoding of a file, or an empty picture when it fails.
Picture Decode(const std::string& tool, const std::filesystem::path& file) {
  const std::string command = tool + " '" + file.string() + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char buffer[65536];
  // Appending by count keeps zero bytes, which are ordinary pixel data here.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return pclose(pipe) == 0 ? ParsePpm(output) : Picture{};
}

class ScreenshotTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    device->Begin2D();
    device->SetShadeMode(CRenderVirtual::kShadeSmooth);
  }
  void Fill(float x0, float y0, float x1, float y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const CVertex2D corners[2] = {{x0, y0, 0, 0}, {x1, y1, 0, 0}};
    device->DrawQuad2D(corners, r, g, b, 255);
  }
  std::filesystem::path Save(int format, const char* name, const ScreenRect* area = nullptr) {
    std::vector<std::uint8_t> bytes;
    // EXPECT rather than ASSERT, which would need a function returning void.
    EXPECT_EQ(device->SaveScreenshot(format, bytes, area), 0u);
    const std::filesystem::path file = m_temp.Path() / name;
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a tool opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  test_support::TempFolder m_temp;
};

TEST_F(ScreenshotTest, AFullScreenQuadDecodesWithStandardToolsAsDrawn) {
  Fill(0, 0, 800, 600, 255, 0, 0);
  Fill(0, 0, 10, 10, 0, 255, 0);  // top-left marks the orientation
  device->Finish();
  const struct {
    int format;
    const char* file;
    const char* tool;
  } cases[] = {{CRenderVirtual::kScreenshotTga, "shot.tga", "tgatoppm"},
               {CRenderVirtual::kScreenshotBmp, "shot.bmp", "bmptopnm"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    const Picture picture = Decode(c.tool, Save(c.format, c.file));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    EXPECT_EQ(picture.At(0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(picture.At(9, 9), (Rgb{0, 255, 0}));
    int red = 0;
    for (const Rgb& p : picture.pixels) red += p == Rgb{255, 0, 0} ? 1 : 0;
    // The green mark covers 10 x 10 pixels, as the far edges of a fill are exclusive.
    EXPECT_EQ(red, 800 * 600 - 100);
  }
}

TEST_F(ScreenshotTest, ANarrowAreaReadsItsOwnRows) {
  Fill(0, 0, 800, 600, 255, 0, 0);
  Fill(100, 50, 103, 60, 0, 0, 255);
  Fill(100, 50, 101, 51, 255, 255, 255);  // the area's top-left pixel
  device->Finish();
  const ScreenRect area{100, 50, 103, 60};
  // Three pixels of three bytes make a 9-byte row, not a multiple of four, so a wrong row stride
  // would skew the picture.
  const Picture picture = Decode("tgatoppm", Save(CRenderVirtual::kScreenshotTga, "narrow.tga", &area));
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 10);
  EXPECT_EQ(picture.At(0, 0), (Rgb{255, 255, 255}));
  for (int i = 1; i < 30; ++i) EXPECT_EQ(picture.pixels[static_cast<std::size_t>(i)], (Rgb{0, 0, 255})) << i;
}

TEST_F(ScreenshotTest, RefusedRequestsAppendNothing) {
  std::vector<std::uint8_t> bytes;
  // Overlaps the 800 x 600 screen but runs past its right and bottom edges; such an area is
  // refused, not clipped.
  const ScreenRect outside{700, 500, 900, 610};
  const ScreenRect empty{10, 10, 10, 20};
  EXPECT_EQ(device->SaveScreenshot(2, bytes, nullptr), kErrTexBadArgument);
  EXPECT_EQ(device->SaveScreenshot(CRenderVirtual::kScreenshotTga, bytes, &outside), kErrTexBadArgument);
  EXPECT_EQ(device->SaveScreenshot(CRenderVirtual::kScreenshotBmp, bytes, &empty), kErrTexBadArgument);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace

// CRenderOpenGL: screenshots: the frame read back, turned into top-first blue-green-red rows and
// written as TGA or BMP.
#include <new>

#include "engine3d/render/CRenderOpenGL.h"
#include "engine3d/textures/ScreenshotWriters.h"
#include "engine3d/textures/TextureResultCodes.h"
#include "platform/gl/GlCalls.h"

namespace {

// OpenGL's default row alignment of read-back pixels, which the compaction below undoes.
constexpr GLint kPackAlignment = 4;
// A TGA header holds sides in 16 bits.
constexpr int kMaxTgaSide = 0xFFFF;

}  // namespace

// Rejects a bad area before allocating or reading anything. The sides reach width and height only
// at the end, so a caller that gets an error finds them unchanged.
std::uint32_t CRenderOpenGL::ReadArea(const ScreenRect* area, std::vector<std::uint8_t>& pixels, int* width,
                                      int* height) {
  GLint view[4] = {0, 0, 0, 0};
  m_gl.GetIntegerv(GL_VIEWPORT, view);
  const ScreenRect rect = area != nullptr ? *area : ScreenRect{0, 0, view[2], view[3]};
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  // The right and bottom edges lie just outside the area, so they may equal the view's size: in a
  // view 800 wide, right = 800 is accepted and 801 is refused.
  if (w <= 0 || h <= 0 || rect.left < 0 || rect.top < 0 || rect.right > view[2] || rect.bottom > view[3]) {
    return kErrTexBadArgument;
  }
  // Rounds a row of three-byte pixels up to a multiple of 4. For w = 5 the row holds 15 bytes and
  // (15 + 3) & ~3 gives 16, while compact stays 15.
  const std::size_t padded = (std::size_t{3} * static_cast<std::size_t>(w) + 3) & ~std::size_t{3};
  const std::size_t compact = std::size_t{3} * static_cast<std::size_t>(w);
  std::vector<std::uint8_t> read;
  try {
    read.resize(padded * static_cast<std::size_t>(h));
    pixels.resize(compact * static_cast<std::size_t>(h));
  } catch (const std::bad_alloc&) {
    return kErrTexNoMemory;
  }
  // The size of the read buffer depends on this alignment. With a larger one left in the context,
  // OpenGL could write longer rows than padded allows for and run past the end.
  m_gl.PixelStorei(GL_PACK_ALIGNMENT, kPackAlignment);
  // OpenGL counts rows from the bottom of the view.
  m_gl.ReadPixels(rect.left, view[3] - rect.bottom, w, h, GL_RGB, GL_UNSIGNED_BYTE, read.data());
  // Flips the picture while dropping the padding: with h = 3, output row 0 comes from read row 2.
  // The source steps by padded and the target by compact.
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* from = read.data() + static_cast<std::size_t>(h - 1 - row) * padded;
    std::uint8_t* to = pixels.data() + static_cast<std::size_t>(row) * compact;
    for (std::size_t x = 0; x < compact; x += 3) {
      to[x] = from[x + 2];
      to[x + 1] = from[x + 1];
      to[x + 2] = from[x];
    }
  }
  *width = w;
  *height = h;
  return 0;
}

std::uint32_t CRenderOpenGL::SaveScreenshot(int format, std::vector<std::uint8_t>& out, const ScreenRect* area) {
  if (format != kScreenshotTga && format != kScreenshotBmp) return kErrTexBadArgument;
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  if (const std::uint32_t result = ReadArea(area, pixels, &width, &height); result != 0) return result;
  // Must come before the casts to 16 bits below, where a side of 65536 would turn into 0. The
  // sides are known only once ReadArea has returned, since a null area means the whole view.
  if (format == kScreenshotTga && (width > kMaxTgaSide || height > kMaxTgaSide)) return kErrTexBadArgument;
  // The writer fills a separate buffer, so running out of memory halfway through a file leaves
  // nothing partial in out.
  std::vector<std::uint8_t> file;
  try {
    if (format == kScreenshotTga) {
      WriteScreenshotTGA(file, pixels, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 3);
    } else {
      WriteScreenshotBMP(file, pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 3);
    }
  } catch (const std::bad_alloc&) {
    return kErrTexNoMemory;
  }
  out.insert(out.end(), file.begin(), file.end());
  return 0;
}

// CRenderOpenGL: textures: creation, binding and upload.
#include <new>

#include "engine3d/render/CRenderOpenGL.h"
#include "engine3d/render/CTexOpenGL.h"
#include "engine3d/textures/detail/PixelCodec.h"
#include "platform/gl/GlCalls.h"

namespace {

using namespace texture_detail;

// What an image of a format is sent as: the format it is converted to first, the components and
// the byte order of OpenGL.
struct UploadForm {
  std::uint8_t sentFormat;
  GLint components;
  GLenum order;
};

constexpr UploadForm kAsBgr{kFormatRgb888, 3, GL_BGR};
constexpr UploadForm kAsBgra{kFormatArgb8888, 4, GL_BGRA};

// Formats with alpha keep it by going out as four-byte pixels; every other format is sent as three
// bytes without alpha.
UploadForm FormFor(std::uint8_t format) {
  return format == kFormatArgb1555 || format == kFormatArgb4444 || format == kFormatArgb8888 ? kAsBgra : kAsBgr;
}

}  // namespace

CTexture* CRenderOpenGL::CreateTexture() { return new (std::nothrow) CTexOpenGL(m_gl); }

// The shade mode is set before the cache is looked at, because a null texture switches shading to
// untextured but leaves m_boundTexture alone. Asking for the same texture again then needs only
// the shade change, not a new bind.
bool CRenderOpenGL::BindTexture(CTexRAM* texture) {
  if (texture == nullptr) return SetShadeMode(kShadeSmooth);
  SetShadeMode(kShadeTextured);
  if (texture == m_boundTexture) return true;
  auto* glTexture = dynamic_cast<CTexOpenGL*>(texture);
  // Refuses a texture of another device kind or one not yet uploaded. The cached pointer and sizes
  // are not touched here, so they still describe the texture OpenGL has bound.
  if (glTexture == nullptr || !texture->IsUploaded()) {
    SetShadeMode(kShadeSmooth);
    return false;
  }
  m_gl.BindTexture(GL_TEXTURE_2D, glTexture->GetGlName());
  m_boundWidth = static_cast<std::int16_t>(texture->GetWidth());
  m_boundHeight = static_cast<std::int16_t>(texture->GetHeight());
  m_boundTexture = texture;
  return true;
}

bool CRenderOpenGL::UploadTexture(CTexRAM* texture) {
  if (texture == nullptr) return true;
  if (texture->GetPixels() == nullptr) return false;
  if (texture->IsUploaded()) return true;
  auto* glTexture = dynamic_cast<CTexOpenGL*>(texture);
  if (glTexture == nullptr) return false;
  const UploadForm form = FormFor(texture->GetFormat());
  // Converts only when the stored format differs from the one sent. A failed conversion returns
  // before this method binds anything, and GetPixels is called again for the upload because
  // converting may replace the pixels.
  if (texture->GetFormat() != form.sentFormat && texture->ConvertFormat(form.sentFormat) != 0) return false;
  m_gl.BindTexture(GL_TEXTURE_2D, glTexture->GetGlName());
  // The upload bound this texture behind the cache.
  ForgetBinding();
  m_gl.TexImage2D(GL_TEXTURE_2D, 0, form.components, static_cast<GLsizei>(texture->GetWidth()),
                  static_cast<GLsizei>(texture->GetHeight()), 0, form.order, GL_UNSIGNED_BYTE, texture->GetPixels());
  // From here on BindTexture accepts the texture, and a further UploadTexture returns early while
  // its pixels are still held.
  texture->SetUploaded(true);
  return true;
}

bool CRenderOpenGL::PrepareTextureUpload() { return true; }

// CTexOpenGL: the texture object's creation, parameters and deletion.
#include "engine3d/render/CTexOpenGL.h"

#include "engine3d/render/CRenderVirtual.h"
#include "framework/nod/CNodClassRecord.h"
#include "platform/gl/GlCalls.h"

// Owns one OpenGL texture name from construction to destruction and sets its sampling state once,
// at creation. Whenever it binds itself it tells the current device to forget its cached binding,
// so that the next device bind really reaches OpenGL. Pixels are not sent here.
DEFINE_CLASS_RECORD(CTexOpenGL, CTexture)

CTexOpenGL::CTexOpenGL() : CTexOpenGL(platform::gl::DefaultGl()) {}

CTexOpenGL::CTexOpenGL(platform::gl::GlCalls& gl) : m_gl(gl) {
  GLuint name = 0;
  m_gl.GenTextures(1, &name);
  m_glName = name;
  // The TexParameteri calls below act on whichever texture is bound, so this must come first.
  Bind();
  // Rows are sent without padding: at width 5 a three-byte row has 15 bytes, and OpenGL's default
  // alignment of 4 would step 16.
  m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  m_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

CTexOpenGL::~CTexOpenGL() {
  // Otherwise the device would keep a dangling pointer, and a new texture at the same address
  // would pass for already bound.
  if (CRenderVirtual* device = TheRenderDevice(); device != nullptr && device->GetBoundTexture() == this) {
    device->ForgetBinding();
  }
  if (m_glName != 0) {
    const GLuint name = m_glName;
    m_gl.DeleteTextures(1, &name);
  }
}

bool CTexOpenGL::PrepareForDevice() {
  Bind();
  return true;
}

void CTexOpenGL::Bind() {
  m_gl.BindTexture(GL_TEXTURE_2D, m_glName);
  if (CRenderVirtual* device = TheRenderDevice()) device->ForgetBinding();
}

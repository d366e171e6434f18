// GlCalls: the one door through which the game calls OpenGL 1.1. The render device and its
// textures call these instead of gl* directly, so tests can count and record every call while the
// real context still draws.
#pragma once

#include <GL/gl.h>

namespace platform::gl {

// Each method calls the OpenGL entry point of the same name (without the gl prefix) on the
// context current on the calling thread, with the same arguments. Virtual only so that a test can
// wrap it (record, then call the base); the game uses DefaultGl(). One thread only, like the
// context.
class GlCalls {
 public:
  GlCalls() = default;
  virtual ~GlCalls() = default;
  GlCalls(const GlCalls&) = delete;
  GlCalls& operator=(const GlCalls&) = delete;

  virtual void Enable(GLenum capability);
  virtual void Disable(GLenum capability);
  virtual void EnableClientState(GLenum array);
  virtual void ShadeModel(GLenum mode);
  virtual void PolygonMode(GLenum face, GLenum mode);
  virtual void ClearDepth(GLclampd depth);
  virtual void ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
  virtual void Clear(GLbitfield mask);
  virtual void DepthFunc(GLenum function);
  virtual void BlendFunc(GLenum source, GLenum destination);
  virtual void MatrixMode(GLenum mode);
  virtual void LoadIdentity();
  virtual void Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
  virtual void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
  virtual void Flush();
  virtual void Finish();

  virtual void GenTextures(GLsizei count, GLuint* names);
  virtual void DeleteTextures(GLsizei count, const GLuint* names);
  virtual void BindTexture(GLenum target, GLuint name);
  virtual void TexParameteri(GLenum target, GLenum name, GLint value);
  virtual void TexEnvi(GLenum target, GLenum name, GLint value);
  virtual void PixelStorei(GLenum name, GLint value);
  virtual void TexImage2D(GLenum target, GLint level, GLint components, GLsizei width, GLsizei height, GLint border,
                          GLenum format, GLenum type, const GLvoid* pixels);

  virtual void Begin(GLenum mode);
  virtual void End();
  virtual void TexCoord2f(GLfloat s, GLfloat t);
  virtual void Color4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);
  virtual void Vertex2f(GLfloat x, GLfloat y);
  virtual void Vertex3f(GLfloat x, GLfloat y, GLfloat z);

  // Vertex arrays: pointers into the caller's memory, read during DrawArrays only.
  virtual void DisableClientState(GLenum array);
  virtual void VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
  virtual void ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
  virtual void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
  virtual void DrawArrays(GLenum mode, GLint first, GLsizei count);

  virtual void GetIntegerv(GLenum name, GLint* values);
  virtual const GLubyte* GetString(GLenum name);
  virtual void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);
};

// The real calls, for the whole process (never destroyed before exit).
GlCalls& DefaultGl();

}  // namespace platform::gl

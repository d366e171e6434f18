// GlCalls: each method is the OpenGL call of its name.
#include "platform/gl/GlCalls.h"

namespace platform::gl {

void GlCalls::Enable(GLenum capability) { glEnable(capability); }
void GlCalls::Disable(GLenum capability) { glDisable(capability); }
void GlCalls::EnableClientState(GLenum array) { glEnableClientState(array); }
void GlCalls::ShadeModel(GLenum mode) { glShadeModel(mode); }
void GlCalls::PolygonMode(GLenum face, GLenum mode) { glPolygonMode(face, mode); }
void GlCalls::ClearDepth(GLclampd depth) { glClearDepth(depth); }
void GlCalls::ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  glClearColor(red, green, blue, alpha);
}
void GlCalls::Clear(GLbitfield mask) { glClear(mask); }
void GlCalls::DepthFunc(GLenum function) { glDepthFunc(function); }
void GlCalls::BlendFunc(GLenum source, GLenum destination) { glBlendFunc(source, destination); }
// The mode chosen here stays in force and decides which matrix LoadIdentity and Ortho change.
void GlCalls::MatrixMode(GLenum mode) { glMatrixMode(mode); }
void GlCalls::LoadIdentity() { glLoadIdentity(); }
// Multiplies the current matrix instead of replacing it, so without a LoadIdentity first, repeated
// calls compound. Passing bottom 480 and top 0 puts y = 0 at the upper edge.
void GlCalls::Ortho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
  glOrtho(left, right, bottom, top, zNear, zFar);
}
void GlCalls::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); }
void GlCalls::Flush() { glFlush(); }
void GlCalls::Finish() { glFinish(); }

void GlCalls::GenTextures(GLsizei count, GLuint* names) { glGenTextures(count, names); }
void GlCalls::DeleteTextures(GLsizei count, const GLuint* names) { glDeleteTextures(count, names); }
void GlCalls::BindTexture(GLenum target, GLuint name) { glBindTexture(target, name); }
void GlCalls::TexParameteri(GLenum target, GLenum name, GLint value) { glTexParameteri(target, name, value); }
void GlCalls::TexEnvi(GLenum target, GLenum name, GLint value) { glTexEnvi(target, name, value); }
// The setting persists and governs how rows are laid out in memory for TexImage2D (unpack) and
// ReadPixels (pack). With the default alignment of 4, a row of three RGB byte pixels takes 12
// bytes, not 9.
void GlCalls::PixelStorei(GLenum name, GLint value) { glPixelStorei(name, value); }
// OpenGL copies the pixels before returning, so the caller may free them afterwards. A null
// pointer allocates the level with undefined contents.
void GlCalls::TexImage2D(GLenum target, GLint level, GLint components, GLsizei width, GLsizei height, GLint border,
                         GLenum format, GLenum type, const GLvoid* pixels) {
  glTexImage2D(target, level, components, width, height, border, format, type, pixels);
}

void GlCalls::Begin(GLenum mode) { glBegin(mode); }
void GlCalls::End() { glEnd(); }
// Sets the current coordinate, which a later vertex call picks up, so it must come before the
// vertex it belongs to; the same holds for Color4ub.
void GlCalls::TexCoord2f(GLfloat s, GLfloat t) { glTexCoord2f(s, t); }
void GlCalls::Color4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) { glColor4ub(red, green, blue, alpha); }
void GlCalls::Vertex2f(GLfloat x, GLfloat y) { glVertex2f(x, y); }
void GlCalls::Vertex3f(GLfloat x, GLfloat y, GLfloat z) { glVertex3f(x, y, z); }

void GlCalls::GetIntegerv(GLenum name, GLint* values) { glGetIntegerv(name, values); }
const GLubyte* GlCalls::GetString(GLenum name) { return glGetString(name); }
// Rows arrive bottom first, and `pixels` must have room for the row padding that the pack
// alignment adds.
void GlCalls::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
  glReadPixels(x, y, width, height, format, type, pixels);
}

void GlCalls::DisableClientState(GLenum array) { glDisableClientState(array); }
// A stride of 0 means tightly packed: two GLfloats per vertex then advance 8 bytes.
void GlCalls::VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  glVertexPointer(size, type, stride, pointer);
}
void GlCalls::ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  glColorPointer(size, type, stride, pointer);
}
void GlCalls::TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
  glTexCoordPointer(size, type, stride, pointer);
}
void GlCalls::DrawArrays(GLenum mode, GLint first, GLsizei count) { glDrawArrays(mode, first, count); }

// The static is initialised once, at the first call, and the object is deliberately not deleted,
// so destructors of other statics can still call through it at exit.
GlCalls& DefaultGl() {
  static GlCalls* const calls = new GlCalls();
  return *calls;
}

}  // namespace platform::gl

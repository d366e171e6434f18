// RecordingGl: the GL calls of the render tests: every call is recorded with its arguments, then
// made on the real (off-screen) context, so tests count calls and still read real results back.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/GlCalls.h"

namespace render_test {

// The name has no gl prefix. Doubles hold 32-bit integer and float arguments exactly, so tests can
// compare them with ==. Pointer arguments are not kept.
struct GlCall {
  std::string name;
  std::vector<double> args;
};

// Each override notes the call and forwards it to GlCalls; a GL call without an override here
// would leave no record.
class RecordingGl : public platform::gl::GlCalls {
 public:
  // Grows for as long as the object lives. Clear it to count from a given moment, as MeshDevice
  // does after BeginFrame to leave the set-up calls out.
  std::vector<GlCall> calls;

  int Count(std::string_view name) const {
    // The whole name must match, so counting Enable leaves EnableClientState out.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const GlCall& c) { return c.name == name; }));
  }
  // The calls of that name, in order.
  std::vector<GlCall> Named(std::string_view name) const {
    // Copies, so the result stays valid when calls grows or is cleared.
    std::vector<GlCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const GlCall& c) { return c.name == name; });
    return found;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const GlCall& c : calls) names.push_back(c.name);
    return names;
  }

  // Note runs first because the comma operator finishes its left side before the right. The
  // double() casts are needed, as a braced list refuses an integer variable turned into a double.
  void Enable(GLenum c) override { Note("Enable", {double(c)}), GlCalls::Enable(c); }
  void Disable(GLenum c) override { Note("Disable", {double(c)}), GlCalls::Disable(c); }
  void EnableClientState(GLenum a) override { Note("EnableClientState", {double(a)}), GlCalls::EnableClientState(a); }
  void ShadeModel(GLenum m) override { Note("ShadeModel", {double(m)}), GlCalls::ShadeModel(m); }
  void PolygonMode(GLenum f, GLenum m) override {
    Note("PolygonMode", {double(f), double(m)}), GlCalls::PolygonMode(f, m);
  }
  void ClearDepth(GLclampd d) override { Note("ClearDepth", {d}), GlCalls::ClearDepth(d); }
  void ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) override {
    // Float to double loses nothing, so a braced list takes these without a cast.
    Note("ClearColor", {r, g, b, a}), GlCalls::ClearColor(r, g, b, a);
  }
  void Clear(GLbitfield m) override { Note("Clear", {double(m)}), GlCalls::Clear(m); }
  void DepthFunc(GLenum f) override { Note("DepthFunc", {double(f)}), GlCalls::DepthFunc(f); }
  void BlendFunc(GLenum s, GLenum d) override { Note("BlendFunc", {double(s), double(d)}), GlCalls::BlendFunc(s, d); }
  void MatrixMode(GLenum m) override { Note("MatrixMode", {double(m)}), GlCalls::MatrixMode(m); }
  void LoadIdentity() override { Note("LoadIdentity", {}), GlCalls::LoadIdentity(); }
  void Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override {
    Note("Ortho", {l, r, b, t, n, f}), GlCalls::Ortho(l, r, b, t, n, f);
  }
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
    Note("Viewport", {double(x), double(y), double(w), double(h)}), GlCalls::Viewport(x, y, w, h);
  }
  void Flush() override { Note("Flush", {}), GlCalls::Flush(); }
  void Finish() override { Note("Finish", {}), GlCalls::Finish(); }
  void GenTextures(GLsizei n, GLuint* names) override {
    // The real call comes first here, since it fills names and the record needs the first one
    // made. names[0] is read whatever n is, so n must be at least 1.
    GlCalls::GenTextures(n, names);
    Note("GenTextures", {double(n), double(names[0])});
  }
  void DeleteTextures(GLsizei n, const GLuint* names) override {
    // Only the first name is recorded, as in GenTextures, so a test that deletes several sees the
    // count and one name.
    Note("DeleteTextures", {double(n), double(names[0])}), GlCalls::DeleteTextures(n, names);
  }
  void BindTexture(GLenum t, GLuint n) override {
    Note("BindTexture", {double(t), double(n)}), GlCalls::BindTexture(t, n);
  }
  void TexParameteri(GLenum t, GLenum n, GLint v) override {
    Note("TexParameteri", {double(t), double(n), double(v)}), GlCalls::TexParameteri(t, n, v);
  }
  void TexEnvi(GLenum t, GLenum n, GLint v) override {
    Note("TexEnvi", {double(t), double(n), double(v)}), GlCalls::TexEnvi(t, n, v);
  }
  void PixelStorei(GLenum n, GLint v) override {
    Note("PixelStorei", {double(n), double(v)}), GlCalls::PixelStorei(n, v);
  }
  void TexImage2D(GLenum t, GLint l, GLint c, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                  const GLvoid* p) override {
    // The pixel pointer is left out. Width and height are args[3] and args[4], after target, level
    // and internal format.
    Note("TexImage2D", {double(t), double(l), double(c), double(w), double(h), double(b), double(f), double(ty)});
    GlCalls::TexImage2D(t, l, c, w, h, b, f, ty, p);
  }
  void Begin(GLenum m) override { Note("Begin", {double(m)}), GlCalls::Begin(m); }
  void End() override { Note("End", {}), GlCalls::End(); }
  void TexCoord2f(GLfloat s, GLfloat t) override { Note("TexCoord2f", {s, t}), GlCalls::TexCoord2f(s, t); }
  void Color4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) override {
    Note("Color4ub", {double(r), double(g), double(b), double(a)}), GlCalls::Color4ub(r, g, b, a);
  }
  void Vertex2f(GLfloat x, GLfloat y) override { Note("Vertex2f", {x, y}), GlCalls::Vertex2f(x, y); }
  void Vertex3f(GLfloat x, GLfloat y, GLfloat z) override { Note("Vertex3f", {x, y, z}), GlCalls::Vertex3f(x, y, z); }
  // Just the queried name is recorded; the answer goes to the caller through v.
  void GetIntegerv(GLenum n, GLint* v) override { Note("GetIntegerv", {double(n)}), GlCalls::GetIntegerv(n, v); }
  // The comma expression takes the value of its right side, so the string of the real call is
  // returned.
  const GLubyte* GetString(GLenum n) override { return Note("GetString", {double(n)}), GlCalls::GetString(n); }
  void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, GLvoid* p) override {
    Note("ReadPixels", {double(x), double(y), double(w), double(h), double(f), double(t)});
    GlCalls::ReadPixels(x, y, w, h, f, t, p);
  }

 private:
  // args is taken by value and moved on, so the list each override builds is not copied again.
  void Note(const char* name, std::vector<double> args) { calls.push_back({name, std::move(args)}); }
};

}  // namespace render_test

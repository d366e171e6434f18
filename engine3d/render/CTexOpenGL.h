// CTexOpenGL: the device texture of the OpenGL device: one OpenGL texture object.
#pragma once

#include <cstdint>

#include "engine3d/textures/CTexture.h"

namespace platform::gl {
class GlCalls;
}

// Made by the OpenGL device (CreateTexture) while its context is current. Its texture object
// repeats in s and t, filters linearly and modulates the vertex colour; every image size is
// accepted, so images read for OpenGL are never resampled. The object is deleted with the
// texture.
class CTexOpenGL : public CTexture {
 public:
  // Through the real OpenGL calls (the class record's way of making one).
  CTexOpenGL();
  // Through `gl` (not owned; must outlive the texture).
  explicit CTexOpenGL(platform::gl::GlCalls& gl);
  ~CTexOpenGL() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Binds the texture object; true.
  bool PrepareForDevice() override;

  // The OpenGL texture name (0 when none could be made).
  std::uint32_t GetGlName() const { return m_glName; }

 private:
  // Binds the object; the device's bound-texture cache no longer holds.
  void Bind();

  platform::gl::GlCalls& m_gl;
  std::uint32_t m_glName = 0;
};

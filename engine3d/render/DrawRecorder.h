// DrawRecorder: test tooling: the 2-D quads the render device draws, where it puts them on the
// screen, told to one recorder while one is installed, with the notes the overlays add on what
// they are about to draw (a menu page, an item). Global state: the installed recorder, none
// unless a test or a traced run installs one. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class CTexRAM;

namespace engine3d {

// A quad as drawn: the box of its corners in device pixels (y downward), its texture (null for
// none) with the texture window of its top-left and bottom-right corners, and its colour.
struct RecordedQuad {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  const CTexRAM* texture = nullptr;
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 0.0f;
  float v1 = 0.0f;
  std::array<std::uint8_t, 4> colour{};
};

class DrawRecorder {
 public:
  virtual ~DrawRecorder() = default;
  virtual void Quad(const RecordedQuad& quad) = 0;
  virtual void Note(std::string_view note) = 0;
};

// The recorder told from now on (null: none); the caller keeps it alive while installed.
void InstallDrawRecorder(DrawRecorder* recorder);
// The installed recorder, or null.
DrawRecorder* GetDrawRecorder();

}  // namespace engine3d

// DrawTrace: test tooling of the game program: the 2-D quads of a drawn frame as the render device
// placed them, with the notes the menus add, written to a file whenever the menus' part of the
// picture changed, so that a test reads every page and focus a player saw, glyph by glyph.
// Environment (read by FromEnvironment): QUARNEL_DRAW_TRACE names the file and turns the trace on.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine3d/render/DrawRecorder.h"

// A frame is written as lines of words:
//   frame <frame number> <device width> <device height>
//   note <what the overlays said they draw next>
//   quad <texture title or -> <left> <top> <right> <bottom> <u0> <v0> <u1> <v1> <red> <green> <blue>
//        <alpha> <ink: 0, or 1 and its left top right bottom>
//   end
// in the order drawn; boxes in device pixels. A quad's ink is the box of the texels of its texture
// window that are not wholly transparent, placed as the quad places them (the whole quad for a
// texture without alpha or no texture; none for a quad of colour alpha 0). Frames without a menu
// page, and frames whose records from the first page to the end of the menus' pages equal those of
// the last frame written, are not written. Installed as the draw recorder while it lives. Main thread only.
class DrawTrace : public engine3d::DrawRecorder {
 public:
  // The file, or nullopt when QUARNEL_DRAW_TRACE is unset or empty.
  static std::optional<std::filesystem::path> FromEnvironment();

  explicit DrawTrace(const std::filesystem::path& file);
  ~DrawTrace() override;
  DrawTrace(const DrawTrace&) = delete;
  DrawTrace& operator=(const DrawTrace&) = delete;

  void Quad(const engine3d::RecordedQuad& quad) override;
  void Note(std::string_view note) override;
  // After the frame of that number was drawn by the current render device: its records written
  // when due, then forgotten. The textures the frame drew must still be there: the engine draws at
  // the end of its frame.
  void EndFrame(int frame);

 private:
  // The ink of a texture window, as parts of the window (left, top, right, bottom); none when the
  // window is wholly transparent.
  using Ink = std::optional<std::array<float, 4>>;
  std::string QuadLine(const engine3d::RecordedQuad& quad);
  Ink WindowInk(const engine3d::RecordedQuad& quad);

  // A note (its text) or a quad (no text) of the frame.
  struct Record {
    std::string note;
    engine3d::RecordedQuad quad;
    bool operator==(const Record& other) const;
  };

  std::ofstream m_out;
  // The frame's records so far, and the menus' records of the last frame written.
  std::vector<Record> m_records;
  std::vector<Record> m_lastMenus;
  // Inks already found, by texture file and window.
  std::map<std::string, Ink> m_inks;
};

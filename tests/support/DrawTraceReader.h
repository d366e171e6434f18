// DrawTraceReader: the frames of a draw trace the game wrote (QUARNEL_DRAW_TRACE, app/DrawTrace.h):
// each frame's quads as the render device placed them, with their inks, and the menus' notes on
// the pages and items they drew.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// A box in device pixels, y downward.
struct TraceBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// One line of a frame: a quad, or a note (a page, an item, the end of the menus, or another).
struct TraceRecord {
  enum class Kind { kQuad, kPage, kItem, kMenusEnd, kOtherNote };
  Kind kind = Kind::kQuad;
  // A quad: its texture's title ("-" for none), box, texture window, colour and ink.
  std::string texture;
  TraceBox box;
  double u0 = 0;
  double v0 = 0;
  double u1 = 0;
  double v1 = 0;
  int colour[4]{};
  std::optional<TraceBox> ink;
  // A page: its name and whether it covers the screen (box: its rectangle). An item: its index on
  // its page, identifier ("-" for none), kind and state (box: its sprite's box).
  std::string name;
  bool fullScreen = false;
  int index = 0;
  int itemKind = 0;
  int state = 0;
};

struct TraceFrame {
  int number = 0;
  int width = 0;
  int height = 0;
  std::vector<TraceRecord> records;
};

// Reads a trace as the game writes it: each Poll takes the lines added since the last one and keeps
// the frames they complete.
class DrawTraceFollower {
 public:
  explicit DrawTraceFollower(std::filesystem::path file) : m_file(std::move(file)) {}

  // Reads what the file gained; true when it completed a frame.
  bool Poll() {
    std::ifstream in(m_file, std::ios::binary);
    if (!in) return false;
    in.seekg(static_cast<std::streamoff>(m_offset));
    std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_offset += added.size();
    m_pending += added;
    const std::size_t before = m_frames.size();
    for (std::size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
      Take(m_pending.substr(0, end));
      m_pending.erase(0, end + 1);
    }
    return m_frames.size() > before;
  }
  const std::vector<TraceFrame>& Frames() const { return m_frames; }

 private:
  void Take(const std::string& line) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "frame") {
      m_frame.emplace();
      words >> m_frame->number >> m_frame->width >> m_frame->height;
    } else if (head == "end" && m_frame) {
      m_frames.push_back(std::move(*m_frame));
      m_frame.reset();
    } else if (head == "quad" && m_frame) {
      TraceRecord quad;
      TraceBox& b = quad.box;
      int inked = 0;
      words >> quad.texture >> b.left >> b.top >> b.right >> b.bottom >> quad.u0 >> quad.v0 >> quad.u1 >> quad.v1 >>
          quad.colour[0] >> quad.colour[1] >> quad.colour[2] >> quad.colour[3] >> inked;
      if (inked == 1) {
        TraceBox ink;
        words >> ink.left >> ink.top >> ink.right >> ink.bottom;
        quad.ink = ink;
      }
      m_frame->records.push_back(std::move(quad));
    } else if (head == "note" && m_frame) {
      TraceRecord note;
      std::string what;
      words >> what;
      TraceBox& b = note.box;
      if (what == "page") {
        note.kind = TraceRecord::Kind::kPage;
        words >> note.name >> note.fullScreen >> b.left >> b.top >> b.right >> b.bottom;
      } else if (what == "item") {
        note.kind = TraceRecord::Kind::kItem;
        words >> note.index >> note.name >> note.itemKind >> note.state >> b.left >> b.top >> b.right >> b.bottom;
      } else {
        note.kind = line == "note menus end" ? TraceRecord::Kind::kMenusEnd : TraceRecord::Kind::kOtherNote;
        note.name = line.substr(5);
      }
      m_frame->records.push_back(std::move(note));
    }
  }

  std::filesystem::path m_file;
  std::size_t m_offset = 0;
  std::string m_pending;
  std::optional<TraceFrame> m_frame;
  std::vector<TraceFrame> m_frames;
};

// The frames of the file, in order; a frame cut short by the end of the file is left out.
inline std::vector<TraceFrame> ReadDrawTrace(const std::filesystem::path& file) {
  DrawTraceFollower follower(file);
  follower.Poll();
  return follower.Frames();
}

}  // namespace test_support

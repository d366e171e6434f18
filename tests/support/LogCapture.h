// LogCapture: the log lines written while it lives, as "tag: text", instead of stderr; the sink
// that was installed before comes back when it goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

namespace test_support {

class LogCapture {
 public:
  LogCapture()
      : m_previous(platform::SetLogSink([this](std::string_view tag, std::string_view text) {
          lines.push_back(std::string(tag) + ": " + std::string(text));
        })) {}
  ~LogCapture() { platform::SetLogSink(m_previous); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line joined, one per line, for searching.
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }

  std::vector<std::string> lines;

 private:
  platform::LogSink m_previous;
};

}  // namespace test_support

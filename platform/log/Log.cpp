// Log: formatting, the stderr writer, the sink and the once-only memory.
#include "platform/log/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  LogSink sink;
  std::set<std::string> seen;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string Format(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Writes one line; with `once`, only when this tag and text were not written before.
void Emit(const char* tag, const std::string& text, bool once) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (once && !state.seen.insert(std::string(tag) + '\n' + text).second) return;
  if (state.sink) {
    state.sink(tag, text);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
}

}  // namespace

void Log(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Emit(tag, text, false);
}

void LogOnce(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Emit(tag, text, true);
}

LogSink SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.seen.clear();
  LogSink previous = std::move(state.sink);
  state.sink = std::move(sink);
  return previous;
}

}  // namespace platform

// Log: formatting, the stderr writer, the sink, the once-only memory and the rate of limited lines.
#include "platform/log/Log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The limited lines of one tag and format: the second they are counted in, how many were written
// in it, and how many were held back since the last one written.
struct LineRate {
  Clock::time_point secondStart;
  int written = 0;
  long heldBack = 0;
};

struct LogState {
  std::mutex mutex;
  LogSink sink;
  std::set<std::string> seen;
  std::map<std::string, LineRate> rates;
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

void WriteLocked(LogState& state, const char* tag, const std::string& text) {
  if (state.sink) {
    state.sink(tag, text);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", tag, text.c_str());
}

// Writes one line; with `once`, only when this tag and text were not written before.
void Emit(const char* tag, const std::string& text, bool once) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (once && !state.seen.insert(std::string(tag) + '\n' + text).second) return;
  WriteLocked(state, tag, text);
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

void LogLimited(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = Format(format, args);
  va_end(args);
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  LineRate& rate = state.rates[std::string(tag) + '\n' + format];
  const Clock::time_point now = Clock::now();
  if (now - rate.secondStart >= std::chrono::seconds(1)) {
    rate.secondStart = now;
    rate.written = 0;
  }
  if (rate.written == kLimitedLinesPerSecond) {
    ++rate.heldBack;
    return;
  }
  ++rate.written;
  if (rate.heldBack != 0) text += " (" + std::to_string(rate.heldBack) + " more like it not written)";
  rate.heldBack = 0;
  WriteLocked(state, tag, text);
}

LogSink SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.seen.clear();
  state.rates.clear();
  LogSink previous = std::move(state.sink);
  state.sink = std::move(sink);
  return previous;
}

}  // namespace platform

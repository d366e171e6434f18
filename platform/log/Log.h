// Log: the program's one way to write a diagnostic line. Lines go to stderr as "[tag] text";
// tests capture them through a sink instead.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

// Receives every logged line: the tag and the formatted text without its line end.
using LogSink = std::function<void(std::string_view tag, std::string_view text)>;

// Formats with printf rules and writes "[tag] text\n" to stderr, or hands it to the installed
// sink. Safe to call from any thread; lines never interleave.
[[gnu::format(printf, 2, 3)]] void Log(const char* tag, const char* format, ...);

// As Log, but a given tag and text is written once per process: for conditions that would
// otherwise repeat every frame (a silent device, a missing file polled each frame).
[[gnu::format(printf, 2, 3)]] void LogOnce(const char* tag, const char* format, ...);

// At most this many lines of one tag and format a second through LogLimited.
inline constexpr int kLimitedLinesPerSecond = 5;

// As Log, for lines a peer can provoke at will (a refused forgery): at most
// kLimitedLinesPerSecond lines of one tag and format are written a second; the next line written
// after lines were held back ends with how many were.
[[gnu::format(printf, 2, 3)]] void LogLimited(const char* tag, const char* format, ...);

// Installs a sink (an empty one restores stderr) and returns the previous one. The once-only and
// rate memories are forgotten too, so a test sees its own first occurrence.
LogSink SetLogSink(LogSink sink);

}  // namespace platform

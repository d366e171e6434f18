// TraceLog: the log unit of the display configuration modules: a log folder cleared at reset, one
// line per event in the source unit's log, "TRACE.LOG" and "ERRORS.LOG", and the last error text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace display_config {

// One log's state. Each module has its own (TheTraceLog); it is disabled until the module resets
// its folder. Every line opens its file in append mode and closes it again, so a crash loses
// nothing already written; files are written with CRLF line ends. Nothing here reports a failure
// to the caller: a folder that cannot be made or a file that cannot be opened is skipped. Not
// guarded: a module calls it from its one calling thread.
class TraceLog {
 public:
  static constexpr size_t kFolderLimit = 255;    // characters kept of the folder path
  static constexpr size_t kMessageLimit = 1023;  // characters of a formatted message
  static constexpr size_t kLastTextLimit = 511;  // characters kept of the last error text

  // Disables logging, stores `folder` (a '\'-separated path, relative to the working folder at
  // each write), deletes the files of the folder whose names end in ".LOG" without regard to case
  // (other files stay), creates the folder (with missing parents), then numbers from 1 and enables
  // logging.
  void LogResetFolder(std::string_view folder);
  void LogDisable() { m_enabled = false; }
  // When enabled, appends `text` to "<base name of `name`>.LOG" in the folder (the directory and
  // extension of `name` are dropped).
  void LogAppendLine(std::string_view name, std::string_view text);
  // When enabled, writes the formatted message and a line end as "[<line>] <n>: <message>" into
  // the log of `sourceFile`'s unit and as "<head> <line>] <n>: <message>" into "TRACE.LOG", both
  // with the current sequence number n, which then steps on. The head is "[" and at most 25
  // characters of the path behind its first "airy\" (or of the whole path), then " :", padded
  // with blanks to 28 characters.
  void LogTrace(std::string_view sourceFile, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // Stores the formatted message as the last error text, also while disabled. When enabled, also
  // writes it as a trace line (the text taken literally) and as an "ERRORS.LOG" line carrying the
  // trace line's sequence number, and counts the error.
  void LogError(std::string_view sourceFile, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // Returns `result`. A non-zero one is kept as the last failure code and logged as an error
  // under its name (DxResultName).
  int32_t LogDxResult(int32_t result, std::string_view sourceFile, int line);

  bool Enabled() const { return m_enabled; }
  int32_t SequenceNumber() const { return m_sequence; }
  int32_t ErrorCount() const { return m_errorCount; }
  int32_t LastFailureCode() const { return m_lastFailure; }
  const std::string& LastErrorText() const { return m_lastError; }
  // Nothing in this system writes a warning; it stays empty.
  const std::string& LastWarningText() const { return m_lastWarning; }

 private:
  void TraceMessage(std::string_view sourceFile, int line, const std::string& message);
  // Appends "<head> <line>] <n>: <text>" to `file`, n the current sequence number, which steps on.
  void AppendNumberedLine(std::string_view file, std::string_view sourceFile, int line, std::string_view text);

  bool m_enabled = false;
  std::string m_folder;
  int32_t m_sequence = 0;
  int32_t m_errorCount = 0;
  int32_t m_lastFailure = 0;
  std::string m_lastError;
  std::string m_lastWarning;
};

// The module's own log. Process-wide state of each module (every module links its own copy):
// made on first use, lives until the module is unloaded.
TraceLog& TheTraceLog();

}  // namespace display_config
